// The tab-bar control in a folder's home page, hosted as the mail client's page hosts it: the
// add-in runs inside Kovelin.dll against the Outlook stand-in; a folder set up by the wizard shows
// its page; the control, created by its class id and sited in a window with the page as its
// container, draws the folder's bars, places the view beside them, and a person's click on a tab
// filters the view. Needs a desktop: run-under-wine.sh runs it on a virtual X server.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>

#include <optional>
#include <string>
#include <thread>

#include "ControlSite.h"
#include "MailClient.h"
#include "ScriptedPerson.h"
#include "StandInSession.h"
#include "WindowRobot.h"
#include "host/ViewControl.h"
#include "win32/WideText.h"

namespace {

using kov::wintest::Logged;

// {17EA5145-A19B-4481-9E30-186E5714B856}
constexpr CLSID kTabsClassId = {
    0x17ea5145, 0xa19b, 0x4481, {0x9e, 0x30, 0x18, 0x6e, 0x57, 0x14, 0xb8, 0x56}};

// "Yes" for Projects and its wizard walked to the end with the Top and Bottom bars.
constexpr const char* kAnswers =
    "answer \"Kovelin Organizer - Activation\" Yes\n"
    "type \"Kovelin Organizer - Folder Wizard (Projects)\" Right 0\n"
    "type \"Kovelin Organizer - Folder Wizard (Projects)\" Left 0\n"
    "answer \"Kovelin Organizer - Folder Wizard (Projects)\" \"Next>\"\n"
    "type \"Kovelin Organizer - Top Tabs Setup (Projects)\" UpDownMax 4\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" Finish\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" Finish\n";

// The page's document as its container: what a control's site hands out as the container is the
// document itself.
class PageContainer final : public IOleContainer {
 public:
  explicit PageContainer(IDispatch* document) : document_(document) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IDispatch)) return document_->QueryInterface(riid, out);
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleContainer) ||
        IsEqualIID(riid, IID_IParseDisplayName)) {
      *out = static_cast<IOleContainer*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockContainer(BOOL) override { return S_OK; }
  long refs = 0;

 private:
  IDispatch* document_;
};

// Pixels of the text colour in rows [top, bottom) of the window as it is on the screen.
int TextPixels(HWND window, int top, int bottom) {
  RECT area{};
  GetClientRect(window, &area);
  HDC dc = GetDC(window);
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < area.right; x += 2)
      count += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
  }
  ReleaseDC(window, dc);
  return count;
}

class TabControlWine : public kov::wintest::StandInSession {
 protected:
  void SetUp() override {
    StandInSession::SetUp();
    if (HasFatalFailure()) return;
    person_.emplace(kAnswers);
  }
  void TearDown() override {
    if (person_) {
      EXPECT_EQ(person_->Finish(), "");
      if (HasFailure()) std::cout << "What the person saw:\n" << person_->Transcript();
    }
    StandInSession::TearDown();
  }
  std::optional<kov::testing::ScriptedPerson> person_;
};

TEST_F(TabControlWine, TheControlInThePageDrawsTheBarsPlacesTheViewAndAClickFiltersIt) {
  standIn_.Application()->AddIns()->Add("Kovelin.dsrBrastow");
  const auto projects = Folder("Projects");
  const auto window = standIn_.OpenExplorer(Folder("Contacts"));
  kov::wintest::MailClient client(automation_->Application().Get());
  client.Start();
  ASSERT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"));
  standIn_.ActivateExplorer(window);
  window->SetCurrentFolder(projects);
  ASSERT_TRUE(client.PumpUntil([&] { return Folder("Projects")->WebViewOn(); }))
      << person_->Transcript();
  ASSERT_TRUE(client.PumpUntil([&] { return window->Page() != nullptr; })) << window->PageError();
  const auto page = window->Page();
  const auto view = kov::dynamic_pointer_cast<kov::host::ViewControl>(
      page->GetElementById("ViewCtlFolder")->Object());
  ASSERT_NE(view, nullptr);

  // The client's pane, and the control in it as the page's container sites it.
  HWND pane =
      CreateWindowExW(0, L"STATIC", L"Projects", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                      0, 0, 640, 420, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  kov::win32::Dispatch document = automation_->Face(kov::host::ObjectPtr(page));
  PageContainer container(document.Get());
  kov::wintest::ControlSite site(pane, &container);
  IOleObject* control = nullptr;
  ASSERT_EQ(CoCreateInstance(kTabsClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  EXPECT_EQ(control->SetClientSite(&site), S_OK);
  RECT place{};
  GetClientRect(pane, &place);
  EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, pane, &place), S_OK);
  HWND drawn = nullptr;
  IOleInPlaceObject* inPlace = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)),
            S_OK);
  inPlace->GetWindow(&drawn);
  inPlace->Release();
  ASSERT_NE(drawn, nullptr);

  // The view is placed in what the bars leave: no longer the page's own 100 x 100 box.
  const auto dv = page->GetElementById("DV")->Style();
  EXPECT_TRUE(client.PumpUntil([&] { return dv->Get("width") != "100px"; }))
      << dv->Get("left") << " " << dv->Get("top") << " " << dv->Get("width");
  EXPECT_NE(dv->Get("top"), "0px");  // below the Top bar
  // Drawn: the Top bar's captions are there in the text colour.
  EXPECT_TRUE(client.PumpUntil([&] { return TextPixels(drawn, 0, 24) > 20; }));
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-projects"));

  // Pointed at, a tab whose caption is cut shows it whole in its tip.
  SendMessageW(drawn, WM_MOUSEMOVE, 0, MAKELPARAM(100, 18));
  EXPECT_EQ(kov::testing::ToolTipOf(drawn), "Carla Olsen");

  // A person clicks the Top bar's second tab (the first sender after "All"): the view filters.
  const std::string all = view->Filter();
  EXPECT_EQ(all.find("Carla Olsen"), std::string::npos) << all;
  PostMessageW(drawn, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 18));
  PostMessageW(drawn, WM_LBUTTONUP, 0, MAKELPARAM(100, 18));
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() != all; }));
  EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-clicked"));
  // The show-all picture beside the bars switches every bar back to "All".
  PostMessageW(drawn, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 8));
  PostMessageW(drawn, WM_LBUTTONUP, 0, MAKELPARAM(9, 8));
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() == all; })) << view->Filter();
  // Again a sender, then Alt+* on the keyboard: all again.
  PostMessageW(drawn, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 18));
  PostMessageW(drawn, WM_LBUTTONUP, 0, MAKELPARAM(100, 18));
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() != all; }));
  PostMessageW(drawn, WM_SYSKEYUP, VK_MULTIPLY, (1 << 29) | (1u << 30) | (1u << 31) | 1);
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() == all; })) << view->Filter();

  // A right click on a tab selects it (the view follows) and opens the bar's menu for it, with
  // Rename for a tab of its own; Esc closes the menu.
  std::string items;
  std::thread person([&items] {
    HWND menu = nullptr;
    for (int waited = 0; menu == nullptr && waited < 100; ++waited) {
      menu = FindWindowW(L"#32768", nullptr);
      if (menu == nullptr || !IsWindowVisible(menu)) menu = nullptr, Sleep(50);
    }
    if (menu == nullptr) return;
    const auto popup = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0; popup != nullptr && i < GetMenuItemCount(popup); ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      items += kov::win32::ToUtf8(text, wcslen(text)) + "|";
    }
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    for (int waited = 0; IsWindowVisible(menu) && waited < 20; ++waited) Sleep(50);
    if (IsWindowVisible(menu)) PostMessageW(GetForegroundWindow(), WM_CANCELMODE, 0, 0);
  });
  PostMessageW(drawn, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 18));
  PostMessageW(drawn, WM_RBUTTONUP, 0, MAKELPARAM(100, 18));
  client.PumpUntil([&] { return !items.empty(); });
  person.join();
  EXPECT_NE(items.find("&Manage this Tab Bar..."), std::string::npos) << items;
  EXPECT_NE(items.find("&Rename..."), std::string::npos) << items;
  EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();

  // The control's public methods called by name through its IDispatch, the view name passed by
  // value as late binding passes it: they reach the bars the explorer's wrapper holds. A view
  // switch replaced the view's filter, and SetView applies the selected tabs again; ResetFilter
  // changes nothing; RefreshTabs refills the bars without filtering.
  {
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    const kov::win32::Dispatch methods(dispatch);
    dispatch->Release();
    view->SetFilter(all);
    methods.Call("SetView", {view->View()});
    EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() != all; }));
    EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();
    const std::string selected = view->Filter();
    methods.Call("ResetFilter");
    methods.Call("RefreshTabs");
    client.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(view->Filter(), selected);
    EXPECT_GT(TextPixels(drawn, 0, 24), 20);
  }

  EXPECT_EQ(control->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(control->SetClientSite(nullptr), S_OK);
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_EQ(site.refs, 0);
  DestroyWindow(pane);

  standIn_.CloseExplorer(window);
  client.Quit();
  EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
}

}  // namespace
