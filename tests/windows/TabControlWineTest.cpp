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
#include "PageContainer.h"
#include "ScriptedPerson.h"
#include "StandInSession.h"
#include "WindowRobot.h"
#include "host/ViewControl.h"
#include "win32/WideText.h"

namespace {

using kov::wintest::Logged;
using kov::wintest::PageContainer;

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
  std::thread person = kov::testing::PlayNextMenu(items);
  PostMessageW(drawn, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 18));
  PostMessageW(drawn, WM_RBUTTONUP, 0, MAKELPARAM(100, 18));
  client.PumpUntil([&] { return !items.empty(); });
  person.join();
  EXPECT_NE(items.find("&Manage this Tab Bar..."), std::string::npos) << items;
  EXPECT_NE(items.find("&Rename..."), std::string::npos) << items;
  EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();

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
