// The folder options page in the mail client's Properties dialog of a folder: the add-in runs
// inside Kovelin.dll against the Outlook stand-in and adds its page when the client raises
// OptionsPagesAdd; the client's dialog sites the page control on its tab; a person switches the
// add-in on for the folder with a click on the page, which enables Apply; Apply stores the
// folder's settings; OK closes. Needs a desktop: run-under-wine.sh runs it on a virtual X server.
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

// Every window inside `window`, at any depth.
std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The visible window that shows the page's control of that name, waited for; null when none came.
HWND AwaitPageControl(HWND dialog, const std::string& name) {
  for (int waited = 0; waited <= 10000; waited += 50) {
    for (HWND child : Descendants(dialog)) {
      if (kov::win32::FormWindow::ControlName(child) == name && IsWindowVisible(child)) {
        return child;
      }
    }
    Sleep(50);
  }
  return nullptr;
}

bool AwaitEnabled(HWND window, bool enabled) {
  for (int waited = 0; waited <= 10000; waited += 50) {
    if ((IsWindowEnabled(window) != FALSE) == enabled) return true;
    Sleep(50);
  }
  return false;
}

// A person's left click in the middle of a window, as the mouse delivers it.
void ClickWithMouse(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  const LPARAM at = MAKELPARAM(area.right / 2, area.bottom / 2);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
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
};

class OptionsPageWine : public kov::wintest::StandInSession {};

TEST_F(OptionsPageWine, APersonSwitchesTheFolderOnInThePageAppliesAndClosesTheDialog) {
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
    HWND enabled = AwaitPageControl(dialog, "chkEnabled");
    HWND apply = ChildByText(dialog, "Apply");
    HWND ok = ChildByText(dialog, "OK");
    seen.pageShown = enabled != nullptr && AwaitPageControl(dialog, "cmdWizard") != nullptr;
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
      HWND box = AwaitPageControl(dialog, "chkTabEnabled(" + std::to_string(bar) + ")");
      seen.barsChecked += box != nullptr && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    seen.screenshots = SaveScreenshot(dialog, "win32-options-page-changed") && seen.screenshots;
    seen.storedBeforeApply = FolderSetting(entry);
    ClickWithMouse(apply);
    seen.applyDisabledAfterApply = AwaitEnabled(apply, false);
    seen.storedAfterApply = FolderSetting(entry);
    ClickWithMouse(ok);
    seen.closedByOK = AwaitGone(dialog) || !IsWindowVisible(dialog);
  });
  {
    kov::wintest::PropertiesDialog dialog(nullptr, *automation_, standIn_, inbox);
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
  EXPECT_EQ(FolderSetting(entry), seen.storedAfterApply);

  standIn_.CloseExplorer(window);
  client.Quit();
  EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
  EXPECT_EQ(ReadAll(makerLog_).find("\tLogMsg"), std::string::npos) << ReadAll(makerLog_);
}

}  // namespace
