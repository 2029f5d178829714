// The folder options page in the mail client's Properties dialog of a folder: the add-in runs
// inside Kovelin.dll against the Outlook stand-in and adds its page when the client raises
// OptionsPagesAdd; the client's dialog sites the page control on its tab; a person switches the
// add-in on for the folder with a click on the page, which enables Apply; Apply stores the
// folder's settings; OK closes. Opened again, the page shows what was stored, and a change
// cancelled with Esc stores nothing. Needs a desktop: run-under-wine.sh runs it on a virtual X
// server.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MailClient.h"
#include "PropertiesDialog.h"
#include "StandInSession.h"
#include "WindowRobot.h"
#include "win32/dialogs/FormWindow.h"

namespace {

using kov::wintest::FolderSetting;
using kov::wintest::Logged;
using kov::wintest::ReadAll;

// A key pressed and let go at the window that has the keyboard focus in `dialog`'s thread, as the
// keyboard delivers it through that thread's message loop; the name of the page's control that
// has the focus afterwards.
std::string PressKeyAtFocus(HWND dialog, WPARAM key) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  const DWORD id = GetWindowThreadProcessId(dialog, nullptr);
  if (!GetGUIThreadInfo(id, &thread) || thread.hwndFocus == nullptr) return "";
  PostMessageW(thread.hwndFocus, WM_KEYDOWN, key, 1);
  PostMessageW(thread.hwndFocus, WM_KEYUP, key, (1u << 30) | (1u << 31) | 1);
  for (int waited = 0; waited <= 2000; waited += 50) {
    GUITHREADINFO after{};
    after.cbSize = sizeof after;
    if (!IsWindow(dialog)) return "";
    if (GetGUIThreadInfo(id, &after) && after.hwndFocus != thread.hwndFocus) {
      return kov::win32::FormWindow::ControlName(after.hwndFocus);
    }
    Sleep(50);
  }
  return kov::win32::FormWindow::ControlName(thread.hwndFocus);
}

// What the person saw and did, read on the test's thread once the dialog is gone.
struct Seen {
  bool dialog = false;
  bool pageShown = false;
  bool applyStartedDisabled = false;
  bool applyEnabledByTheClick = false;
  int barsChecked = 0;
  bool applyDisabledAfterApply = false;
  std::string storedBeforeApply;
  std::string storedAfterApply;
  bool screenshots = true;
  bool closedByOK = false;
  std::string focusAfterTab;
  // The second opening: the page shows what was stored, and Esc cancels a change.
  bool shownEnabled = false;
  bool applyEnabledAgain = false;
  bool closedByEsc = false;
};

class OptionsPageWine : public kov::wintest::StandInSession {};

TEST_F(OptionsPageWine, APersonSwitchesTheFolderOnAppliesClosesAndCancelsTheNextChange) {
  standIn_.Application()->AddIns()->Add("Kovelin.dsrBrastow");
  const auto window = standIn_.OpenExplorer(Folder("Contacts"));
  kov::wintest::MailClient client(automation_->Application().Get());
  client.Start();
  ASSERT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"));
  standIn_.ActivateExplorer(window);

  const auto inbox = Folder("Inbox");
  const std::string entry = inbox->EntryID();
  Seen seen;
  std::thread person([&seen, entry] {
    using namespace kov::testing;
    HWND dialog = AwaitWindow("Inbox Properties");
    seen.dialog = dialog != nullptr;
    if (dialog == nullptr) return;
    HWND enabled = AwaitFormControl(dialog, "chkEnabled");
    HWND apply = ChildByText(dialog, "Apply");
    HWND ok = ChildByText(dialog, "OK");
    seen.pageShown = enabled != nullptr && AwaitFormControl(dialog, "cmdWizard") != nullptr;
    seen.applyStartedDisabled = apply != nullptr && IsWindowEnabled(apply) == FALSE;
    seen.screenshots = SaveScreenshot(dialog, "win32-options-page-shown") && seen.screenshots;
    if (enabled == nullptr || apply == nullptr || ok == nullptr) {
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return;
    }
    // Switched on for a folder whose bars are all off: every bar's box is checked with it.
    ClickWithMouse(enabled);
    seen.applyEnabledByTheClick = AwaitEnabled(apply, true);
    for (int bar = 0; bar < 4; ++bar) {
      HWND box = AwaitFormControl(dialog, "chkTabEnabled(" + std::to_string(bar) + ")");
      seen.barsChecked += box != nullptr && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    seen.screenshots = SaveScreenshot(dialog, "win32-options-page-changed") && seen.screenshots;
    // The clicked box has the keyboard; Tab moves on among the page's controls.
    seen.focusAfterTab = PressKeyAtFocus(dialog, VK_TAB);
    seen.storedBeforeApply = FolderSetting(entry);
    ClickWithMouse(apply);
    seen.applyDisabledAfterApply = AwaitEnabled(apply, false);
    seen.storedAfterApply = FolderSetting(entry);
    ClickWithMouse(ok);
    seen.closedByOK = AwaitGone(dialog);

    // Opened again: switched off, then Esc, which is the dialog's Cancel and not the page's.
    dialog = AwaitWindow("Inbox Properties");
    if (dialog == nullptr) return;
    enabled = AwaitFormControl(dialog, "chkEnabled");
    apply = ChildByText(dialog, "Apply");
    if (enabled == nullptr || apply == nullptr) {
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return;
    }
    seen.shownEnabled = SendMessageW(enabled, BM_GETCHECK, 0, 0) == BST_CHECKED;
    ClickWithMouse(enabled);
    seen.applyEnabledAgain = AwaitEnabled(apply, true);
    PressKeyAtFocus(dialog, VK_ESCAPE);
    seen.closedByEsc = AwaitGone(dialog);
    if (!seen.closedByEsc) PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  // The second opening's page reaches the dialog's site through its extended control's Parent.
  for (const auto route : {kov::wintest::PropertiesDialog::SiteRoute::Direct,
                           kov::wintest::PropertiesDialog::SiteRoute::ThroughParent}) {
    kov::wintest::PropertiesDialog dialog(nullptr, *automation_, standIn_, inbox, route);
    // The page's tab, added without a title, is named by the page.
    EXPECT_EQ(dialog.Titles(), std::vector<std::string>{"Kovelin Organizer"});
    dialog.Run();
    // The page control, and the page it carried, are given back to the last reference.
    EXPECT_EQ(dialog.Close(), 0);
  }
  person.join();

  EXPECT_TRUE(seen.dialog);
  EXPECT_TRUE(seen.pageShown);
  EXPECT_TRUE(seen.applyStartedDisabled);
  EXPECT_TRUE(seen.applyEnabledByTheClick);
  EXPECT_EQ(seen.barsChecked, 4);
  EXPECT_TRUE(seen.screenshots);
  // Nothing is stored until Apply; then the folder is enabled with its four bars.
  EXPECT_NE(seen.storedBeforeApply.substr(0, 1), "1") << seen.storedBeforeApply;
  // Enabled, no views bar, the four bars on.
  EXPECT_EQ(seen.storedAfterApply.substr(0, 7), "1001111") << seen.storedAfterApply;
  EXPECT_TRUE(seen.applyDisabledAfterApply);
  EXPECT_TRUE(seen.closedByOK);
  EXPECT_EQ(seen.focusAfterTab, "chkTabEnabled(0)");
  EXPECT_TRUE(seen.shownEnabled);
  EXPECT_TRUE(seen.applyEnabledAgain);
  EXPECT_TRUE(seen.closedByEsc);
  // Cancelled: what the first opening stored stays.
  EXPECT_EQ(FolderSetting(entry), seen.storedAfterApply);

  standIn_.CloseExplorer(window);
  client.Quit();
  EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
  EXPECT_EQ(ReadAll(makerLog_).find("\tLogMsg"), std::string::npos) << ReadAll(makerLog_);
}

}  // namespace
