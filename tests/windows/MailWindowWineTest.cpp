// A person's session in the mail client's window, the add-in running inside Kovelin.dll against
// the Outlook stand-in: the folder tree, the "Tab&s" button, the home page with the tab-bar
// control and the View Control's list in the view pane. Everything the person does reaches the
// windows as mouse and keyboard messages at the places they are drawn. Needs a desktop:
// run-under-wine.sh runs it on a virtual X server.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ocidl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MailClient.h"
#include "MailWindow.h"
#include "PlayedSession.h"
#include "PropertiesDialog.h"
#include "ScriptedPerson.h"
#include "WindowRobot.h"
#include "host/HtmlDocument.h"
#include "host/ViewControl.h"

namespace {

using kov::wintest::Logged;

constexpr const char* kTabsClassId = "{17EA5145-A19B-4481-9E30-186E5714B856}";

// "No" when Projects is first entered; "Tab&s" then runs the wizard, walked to the end for each
// of the four bars with its proposals.
constexpr const char* kAnswers =
    "answer \"Kovelin Organizer - Activation\" No\n"
    "answer \"Kovelin Organizer - Folder Wizard (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" Finish\n"
    "answer \"Kovelin Organizer - Right Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Right Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Right Tabs Setup (Projects)\" Finish\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" Finish\n"
    "answer \"Kovelin Organizer - Left Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Left Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Left Tabs Setup (Projects)\" Finish\n";

void ClickAt(HWND window, int x, int y, WPARAM keys = 0) {
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
  PostMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

int Pixels(const std::string& text) { return std::atoi(text.c_str()); }

class MailWindowWine : public kov::wintest::PlayedSession {
 protected:
  MailWindowWine() : PlayedSession(kAnswers) {}

  // The view area the control gave the page's "DV" element: left, top, right, bottom.
  RECT ViewArea(const std::shared_ptr<kov::outlook::StandInExplorer>& explorer) {
    const auto style = explorer->Page()->GetElementById("DV")->Style();
    const int left = Pixels(style->Get("left"));
    const int top = Pixels(style->Get("top"));
    return {left, top, left + Pixels(style->Get("width")), top + Pixels(style->Get("height"))};
  }

  // Clicks along a row of a strip, one step at a time from `from` to `to`, until the view's
  // filter changes: the first tab whose selection filters otherwise than now. Where it clicked
  // last, or nothing when the filter never changed.
  std::optional<POINT> ClickUntilFilterChanges(kov::wintest::MailClient& client, HWND control,
                                               const kov::host::ViewControl& view, POINT from,
                                               POINT to, WPARAM keys = 0) {
    const std::string before = view.Filter();
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 12;
    for (int step = 0; step <= steps; ++step) {
      const int x = from.x + (steps == 0 ? 0 : (to.x - from.x) * step / steps);
      const int y = from.y + (steps == 0 ? 0 : (to.y - from.y) * step / steps);
      ClickAt(control, x, y, keys);
      if (client.PumpUntil([&] { return view.Filter() != before; }, 400)) return POINT{x, y};
    }
    return std::nullopt;
  }
};

std::vector<std::string> SubjectsOf(const std::vector<kov::host::ItemPtr>& items) {
  std::vector<std::string> subjects;
  for (const auto& item : items) subjects.push_back(item->Subject());
  return subjects;
}

TEST_F(MailWindowWine, TabsOnAFolderClicksOnItsBarsAndTabsOffAgain) {
  standIn_.Application()->AddIns()->Add("Kovelin.dsrBrastow");
  const auto explorer = standIn_.OpenExplorer(Folder("Inbox"));
  kov::wintest::MailClient client(automation_->Application().Get());
  client.Start();
  ASSERT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"));
  standIn_.ActivateExplorer(explorer);
  {
    kov::wintest::MailWindow window(standIn_, *automation_, explorer);
    ASSERT_TRUE(client.PumpUntil([&] { return window.Button("Tab&s") != nullptr; }));
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-inbox"));

    // The person picks Projects in the tree and answers the first-entry question "No": the
    // folder shows its plain list.
    RECT entry{};
    ASSERT_TRUE(window.FolderEntry("Projects", entry));
    ClickAt(window.Tree(), (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    ASSERT_TRUE(client.PumpUntil([&] { return explorer->CurrentFolder()->Name() == "Projects"; }));
    ASSERT_TRUE(client.PumpUntil([&] {
      return person_->Transcript().find("Activation") != std::string::npos;
    })) << person_->Transcript();
    const auto all = SubjectsOf(Folder("Projects")->Items()->All());
    EXPECT_TRUE(client.PumpUntil([&] { return window.ListedSubjects() == all; }));
    EXPECT_EQ(window.ControlWindow(kTabsClassId), nullptr);

    // "Tab&s": the wizard sets up the four bars, the page comes, the control draws them around
    // the View Control's list.
    ClickAt(window.Button("Tab&s"), 5, 5);
    ASSERT_TRUE(client.PumpUntil([&] { return window.ControlWindow(kTabsClassId) != nullptr; }))
        << person_->Transcript() << explorer->PageError();
    HWND control = window.ControlWindow(kTabsClassId);
    EXPECT_TRUE(client.PumpUntil([&] {
      return Pixels(explorer->Page()->GetElementById("DV")->Style()->Get("width")) > 100;
    }));
    const RECT view = ViewArea(explorer);
    RECT pane{};
    GetClientRect(window.Pane(), &pane);
    const RECT bands[] = {{view.left, 0, view.right, view.top},
                          {view.right, view.top, pane.right, view.bottom},
                          {view.left, view.bottom, view.right, pane.bottom},
                          {0, view.top, view.left, view.bottom}};
    for (int bar = 0; bar < 4; ++bar) {
      EXPECT_TRUE(client.PumpUntil([&] { return kov::testing::PixelsIn(control, bands[bar]) > 8; }))
          << "bar " << bar << " not drawn where the layout puts it";
    }
    RECT list{};
    GetWindowRect(window.List(), &list);
    MapWindowPoints(nullptr, window.Pane(), reinterpret_cast<POINT*>(&list), 2);
    EXPECT_TRUE(EqualRect(&list, &view)) << list.left << "," << list.top << " " << list.right;
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-tabs-on"));

    // A click on the Top bar's first sender: the View Control filters, and its list shows
    // exactly the items the stand-in selects.
    const auto page = explorer->Page();
    const auto viewControl = kov::dynamic_pointer_cast<kov::host::ViewControl>(
        page->GetElementById("ViewCtlFolder")->Object());
    ASSERT_NE(viewControl, nullptr);
    const std::string everything = viewControl->Filter();
    const int topRow = view.top / 2;
    const auto senderTab = ClickUntilFilterChanges(client, control, *viewControl,
                                                   {view.left + 40, topRow}, {view.right, topRow});
    ASSERT_TRUE(senderTab);
    const std::string sender = viewControl->Filter();
    const auto selected = SubjectsOf(viewControl->VisibleItems());
    EXPECT_LT(selected.size(), all.size());
    EXPECT_TRUE(client.PumpUntil([&] { return window.ListedSubjects() == selected; }))
        << selected.size() << " selected, " << window.ListedSubjects().size() << " listed";
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-sender"));

    // A right click on that tab opens the bar's menu for it; Esc closes it.
    std::string items;
    std::thread person = kov::testing::PlayNextMenu(items);
    PostMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(senderTab->x, senderTab->y));
    PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(senderTab->x, senderTab->y));
    client.PumpUntil([&] { return !items.empty(); });
    person.join();
    EXPECT_NE(items.find("&Manage this Tab Bar..."), std::string::npos) << items;
    EXPECT_EQ(viewControl->Filter(), sender);

    // Ctrl+click on the Bottom bar: its tab's filter joins the sender's.
    const int bottomRow = (view.bottom + pane.bottom) / 2;
    ASSERT_TRUE(ClickUntilFilterChanges(client, control, *viewControl, {view.left + 8, bottomRow},
                                        {view.right, bottomRow}, MK_CONTROL));
    const std::string combined = viewControl->Filter();
    EXPECT_EQ(combined.find(sender.substr(0, sender.size() - 1)), 0u) << sender << "\n" << combined;
    EXPECT_GT(combined.size(), sender.size());
    const auto both = SubjectsOf(viewControl->VisibleItems());
    EXPECT_TRUE(client.PumpUntil([&] { return window.ListedSubjects() == both; }));
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-combined"));

    // Alt+* shows all again.
    PostMessageW(control, WM_SYSKEYUP, VK_MULTIPLY, (1 << 29) | (1u << 30) | (1u << 31) | 1);
    EXPECT_TRUE(client.PumpUntil([&] { return viewControl->Filter() == everything; }))
        << viewControl->Filter();
    EXPECT_TRUE(client.PumpUntil([&] { return window.ListedSubjects().size() == all.size(); }));

    // The person drags the Top bar by a tab to the left edge (its outline follows, the edge
    // lights up): it changes places with the Left bar, whose one tab goes to the top.
    const int leftBefore = kov::testing::PixelsIn(control, bands[3]);
    const int middle = (pane.top + pane.bottom) / 2;
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(senderTab->x, senderTab->y));
    for (const POINT at : {POINT{senderTab->x, 60}, POINT{40, middle}, POINT{2, middle}}) {
      PostMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    EXPECT_TRUE(client.PumpUntil([&] {
      return kov::testing::PixelsIn(control, {0, middle - 50, 6, middle + 50}, COLOR_HIGHLIGHT) >
             50;
    })) << "the left edge is not lit while the bar is over it";
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-dragging"));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, middle));
    EXPECT_TRUE(client.PumpUntil([&] {
      const RECT moved = ViewArea(explorer);
      return kov::testing::PixelsIn(control, {0, moved.top, moved.left, moved.bottom}) >
             leftBefore + 40;
    })) << "the senders are not drawn down the left";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-moved"));

    // The folder's Properties from its entry's menu in the tree: the options page on its tab.
    // The person switches the Bottom bar off, applies, and closes with OK; the page follows.
    // The wizard's answers are all played: the person goes on by hand from here.
    EXPECT_EQ(person_->Finish(), "");
    person_.reset();
    window.OnProperties = [&](const kov::host::FolderPtr& folder) {
      kov::wintest::ShowFolderProperties(window.Handle(), *automation_, standIn_, folder);
    };
    const std::string entryId = Folder("Projects")->EntryID();
    const std::string stored = kov::wintest::FolderSetting(entryId);
    ASSERT_EQ(stored.substr(3, 4), "1111") << stored;  // the four bars
    struct {
      bool shown = false;
      bool applyEnabled = false;
      std::string afterApply;
      bool closed = false;
    } seen;
    std::string menu;
    std::thread picker = kov::testing::PlayNextMenu(menu, "P&roperties");
    std::thread visitor([&seen, entryId] {
      using namespace kov::testing;
      HWND dialog = AwaitWindow("Projects Properties");
      if (dialog == nullptr) return;
      HWND bottom = AwaitFormControl(dialog, "chkTabEnabled(2)");
      HWND apply = ChildByText(dialog, "Apply");
      HWND ok = ChildByText(dialog, "OK");
      seen.shown = bottom != nullptr && apply != nullptr && ok != nullptr &&
                   SendMessageW(bottom, BM_GETCHECK, 0, 0) == BST_CHECKED &&
                   SaveScreenshot(dialog, "win32-mail-properties");
      if (!seen.shown) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
      }
      ClickWithMouse(bottom);
      seen.applyEnabled = AwaitEnabled(apply, true);
      ClickWithMouse(apply);
      AwaitEnabled(apply, false);
      seen.afterApply = kov::wintest::FolderSetting(entryId);
      ClickWithMouse(ok);
      seen.closed = AwaitGone(dialog);
    });
    const RECT beforeProperties = ViewArea(explorer);
    ASSERT_TRUE(window.FolderEntry("Projects", entry));
    const LPARAM onEntry =
        MAKELPARAM((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    // The pointer is there too: the tree finds the entry clicked where the mouse is.
    POINT onScreen{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    ClientToScreen(window.Tree(), &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    PostMessageW(window.Tree(), WM_RBUTTONDOWN, MK_RBUTTON, onEntry);
    PostMessageW(window.Tree(), WM_RBUTTONUP, 0, onEntry);
    client.PumpUntil([&] { return seen.closed; });
    picker.join();
    visitor.join();
    EXPECT_NE(menu.find("P&roperties"), std::string::npos) << menu;
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.applyEnabled);
    EXPECT_EQ(seen.afterApply.substr(3, 4), "1101") << seen.afterApply;
    EXPECT_TRUE(seen.closed);
    // The page follows: no Bottom bar any more, the view reaches further down.
    EXPECT_TRUE(client.PumpUntil([&] {
      return window.ControlWindow(kTabsClassId) != nullptr &&
             ViewArea(explorer).bottom > beforeProperties.bottom;
    }));
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-after-properties"));

    // "Tab&s" again: the folder gets its plain list back, and the control goes: nothing but the
    // test's own reference keeps it.
    IOleObject* gone = window.Control(kTabsClassId);
    gone->AddRef();
    ClickAt(window.Button("Tab&s"), 5, 5);
    EXPECT_TRUE(client.PumpUntil([&] { return window.ControlWindow(kTabsClassId) == nullptr; }));
    EXPECT_EQ(gone->Release(), 0u);
    EXPECT_TRUE(client.PumpUntil([&] { return window.ListedSubjects() == all; }));
    EXPECT_TRUE(kov::testing::SaveScreenshot(window.Handle(), "win32-mail-tabs-off"));
  }
  standIn_.CloseExplorer(explorer);
  client.Quit();
  EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
}

}  // namespace
