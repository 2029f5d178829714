// The tab-bar control in a folder's home page, hosted as the mail client's page hosts it: the
// add-in runs inside Kovelin.dll against the Outlook stand-in; a folder set up by the wizard shows
// its page; the control, created by its class id and sited in a window with the page as its
// container, draws the folder's bars, places the view beside them, and a person's click on a tab
// filters the view; a Ctrl+click on a second bar adds its filter, a row too narrow for its tabs
// scrolls by its arrows, and a bar dragged to the left edge moves there. Needs a desktop:
// run-under-wine.sh runs it on a virtual X server.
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
#include "PlayedSession.h"
#include "ScriptedPerson.h"
#include "WindowRobot.h"
#include "host/ViewControl.h"
#include "win32/WideText.h"

namespace {

using kov::testing::PixelsIn;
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

// Pixels of the text colour in rows [top, bottom) of the window.
int TextPixels(HWND window, int top, int bottom) {
  RECT area{};
  GetClientRect(window, &area);
  return PixelsIn(window, {0, top, area.right, bottom});
}

// Whether a forward scroll arrow is drawn in `box`: the dark bottom line of a raised button, and
// the triangle's base, a column of the text colour left of the middle.
bool ForwardArrowIn(HWND window, const RECT& box) {
  HDC dc = GetDC(window);
  bool drawn = true;
  for (int x = box.left + 1; x < box.right - 1; ++x)
    drawn = drawn && GetPixel(dc, x, box.bottom - 1) == GetSysColor(COLOR_3DDKSHADOW);
  const int baseX = (box.left + box.right) / 2 - 2;
  const int middle = (box.top + box.bottom) / 2;
  for (int y = middle - 3; y <= middle + 3; ++y)
    drawn = drawn && GetPixel(dc, baseX, y) == GetSysColor(COLOR_BTNTEXT);
  ReleaseDC(window, dc);
  return drawn;
}

// The folder's common settings as the add-in stored them (their digit text).
std::string StoredSettings(const std::string& entryId) {
  char text[64] = {};
  DWORD size = sizeof(text);
  RegGetValueA(HKEY_CURRENT_USER, "Software\\Zenquor\\Kovelin Organizer\\Folders", entryId.c_str(),
               RRF_RT_REG_SZ, nullptr, text, &size);
  return text;
}

// A person's click of the left button at a point, with the keys the press names (MK_CONTROL).
void Click(HWND window, int x, int y, WPARAM keys = 0) {
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
  PostMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

class TabControlWine : public kov::wintest::PlayedSession {
 protected:
  TabControlWine() : PlayedSession(kAnswers) {}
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
  // A click on the folders-menu picture beside the show-all one opens the same menu without a
  // tab's commands.
  items.clear();
  std::thread folders = kov::testing::PlayNextMenu(items);
  Click(drawn, 28, 10);
  client.PumpUntil([&] { return !items.empty(); });
  folders.join();
  EXPECT_NE(items.find("&Wizard to setup Tabs"), std::string::npos) << items;
  EXPECT_EQ(items.find("&Rename..."), std::string::npos) << items;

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

  // RefreshTabs showed the bars afresh, "All" selected: the person picks the sender again. With
  // Ctrl held, a click on the Bottom bar's "Unread" is a click: the Top bar's sender stays and
  // both filters apply together.
  Click(drawn, 100, 18);
  client.PumpUntil([] { return false; }, 300);
  const std::string sender = view->Filter();
  EXPECT_NE(sender.find("Carla Olsen"), std::string::npos) << sender;
  RECT inside{};
  GetClientRect(drawn, &inside);
  Click(drawn, 50, inside.bottom - 20, MK_CONTROL);
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() != sender; }));
  EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();
  EXPECT_NE(view->Filter().find(") AND ("), std::string::npos) << view->Filter();
  EXPECT_GT(view->Filter().size(), sender.size()) << view->Filter();

  // The container learns the control's mnemonics, Alt+* and Alt+/, and a mnemonic it passes on
  // runs the key: Alt+* shows all.
  IOleControl* keys = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&keys)), S_OK);
  CONTROLINFO info{};
  info.cb = sizeof(info);
  ASSERT_EQ(keys->GetControlInfo(&info), S_OK);
  ASSERT_EQ(info.cAccel, 2);
  ACCEL accelerators[2] = {};
  ASSERT_EQ(CopyAcceleratorTableW(info.hAccel, accelerators, 2), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(accelerators[i].fVirt & (FALT | FVIRTKEY), FALT | FVIRTKEY);
    EXPECT_EQ(accelerators[i].fVirt & (FCONTROL | FSHIFT), 0);
  }
  EXPECT_EQ(accelerators[0].key, VK_MULTIPLY);
  EXPECT_EQ(accelerators[1].key, VK_DIVIDE);
  MSG mnemonic{drawn, WM_SYSKEYDOWN, VK_MULTIPLY, (1 << 29) | 1, 0, {}};
  EXPECT_EQ(keys->OnMnemonic(&mnemonic), S_OK);
  EXPECT_EQ(view->Filter(), all);
  keys->Release();

  // Made narrow, the Top bar's row no longer holds its tabs: arrows at its end; the first tab
  // shown is "All". A click on the forward arrow brings the first sender to the row's start,
  // where a click now selects him.
  RECT narrow{0, 0, 300, place.bottom};
  const RECT forward{281, 9, 297, 25};
  EXPECT_FALSE(ForwardArrowIn(drawn, forward));
  ASSERT_EQ(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)),
            S_OK);
  EXPECT_EQ(inPlace->SetObjectRects(&narrow, &narrow), S_OK);
  UpdateWindow(drawn);
  EXPECT_TRUE(client.PumpUntil([&] { return ForwardArrowIn(drawn, forward); }))
      << "no arrow drawn at the row's end";
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-arrows"));
  Click(drawn, 300 - 11, 17);
  client.PumpUntil([] { return false; }, 300);
  Click(drawn, 50, 18);
  EXPECT_TRUE(client.PumpUntil([&] { return view->Filter() != all; }));
  EXPECT_NE(view->Filter().find("Carla Olsen"), std::string::npos) << view->Filter();
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-scrolled"));
  EXPECT_EQ(inPlace->SetObjectRects(&place, &place), S_OK);
  inPlace->Release();

  // The Top bar dragged to the left edge: pressed on it, moved past the threshold (its outline
  // follows, the left edge lights up), let go at the edge. It is the Left bar now, and the
  // folder's stored settings say so.
  const std::string entryId = Folder("Projects")->EntryID();
  const std::string before = StoredSettings(entryId);
  ASSERT_EQ(before.substr(3, 4), "1010") << before;  // Top and Bottom
  PostMessageW(drawn, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 18));
  for (const POINT at : {POINT{90, 60}, POINT{40, 150}, POINT{3, 200}}) {
    PostMessageW(drawn, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }
  EXPECT_TRUE(client.PumpUntil([&] {
    return PixelsIn(drawn, {0, 100, 6, 300}, COLOR_HIGHLIGHT) > 100;
  })) << "the left edge is not lit while the bar is over it";
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-dragging"));
  PostMessageW(drawn, WM_LBUTTONUP, 0, MAKELPARAM(3, 200));
  EXPECT_TRUE(client.PumpUntil([&] { return StoredSettings(entryId) != before; }));
  const std::string after = StoredSettings(entryId);
  EXPECT_EQ(after.substr(3, 4), "0011") << after;                // Bottom and Left
  EXPECT_EQ(after.substr(8, 1), before.substr(11, 1)) << after;  // the multi-row switches swap
  EXPECT_EQ(after.substr(11, 1), before.substr(8, 1)) << after;
  // Drawn on the left: captions down the column, none along the top any more, no drag left.
  EXPECT_TRUE(client.PumpUntil([&] { return PixelsIn(drawn, {4, 60, 30, 380}) > 20; }));
  EXPECT_LT(PixelsIn(drawn, {60, 0, inside.right, 30}), 5);
  EXPECT_EQ(PixelsIn(drawn, {0, 100, 6, 300}, COLOR_HIGHLIGHT), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(kov::testing::SaveScreenshot(pane, "win32-tab-control-moved"));
  // Esc gives a drag up: the Left bar pressed, dragged onto the top edge, Esc, let go there:
  // nothing moves.
  PostMessageW(drawn, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 120));
  PostMessageW(drawn, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 2));
  EXPECT_TRUE(client.PumpUntil([&] {
    return PixelsIn(drawn, {100, 0, 500, 6}, COLOR_HIGHLIGHT) > 100;
  }));
  PostMessageW(drawn, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(drawn, WM_LBUTTONUP, 0, MAKELPARAM(200, 2));
  EXPECT_TRUE(client.PumpUntil([&] {
    return PixelsIn(drawn, {100, 0, 500, 6}, COLOR_HIGHLIGHT) == 0;
  }));
  client.PumpUntil([] { return false; }, 300);
  EXPECT_EQ(StoredSettings(entryId), after);
  EXPECT_EQ(GetCapture(), nullptr);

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
