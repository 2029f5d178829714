/*
 * Drives the add-in through a simulated host session and checks what it leaves behind. Launch
 * brings the host up with a window, while Prepare followed by outlook_->Start lets a test change
 * folders, registered classes or the registry before startup. Each test then opens, activates or
 * closes windows, or quits the host. It checks the shared state_ fields, the text CommandBars()
 * renders, and the transcript of shown dialogs. Tests that loop over cases quit the host at the
 * end of each pass, so the next pass starts a fresh session.
 */
#include <gtest/gtest.h>

#include "explorer/ConnectedSession.h"
#include "explorer/mdlShare.h"
#include "options/BrastowOptions.h"

namespace kov {
namespace {

// Adds nothing of its own; every test works through the session helpers and the shared state_.
class LifecycleTest : public testing::ConnectedSession {};

TEST_F(LifecycleTest, StartingWithAWindowBringsEverythingUp) {
  Launch();
  // report_ gathers the host's load messages, so a single entry means the add-in loaded exactly
  // once.
  EXPECT_EQ(report_, (std::vector<std::string>{"add-in Kovelin.dsrBrastow loaded"}));
  ASSERT_TRUE(state_.gobjLib);
  ASSERT_TRUE(state_.gobjRegistry);
  EXPECT_EQ(state_.gstrRegFolders, "Software\\Zenquor\\Kovelin Organizer\\Folders\\");
  EXPECT_EQ(state_.gstrSentItems, "Sent Items");
  // The excluded folder names are stored joined with no separator between them.
  EXPECT_EQ(state_.gstrExcludedFolders,
            "Deleted ItemsDraftsJunk E-mailOutboxJournalConflictsSync IssuesServer Failures");
  EXPECT_TRUE(state_.gboolOutlook2003);
  EXPECT_EQ(state_.gcolExplorers.Count(), 1);
  EXPECT_EQ(state_.ActiveExplorerKey, "Exp1");
  // Each bar is rendered by name, and its controls are bracketed and indented two spaces per
  // nesting level: one Standard button, one Help submenu and one Tools submenu.
  EXPECT_EQ(
      CommandBars(),
      "Menu Bar:\nStandard:\n  [Tab&s]\nAdvanced:\nWeb:\nHelp:\n  [Zenquor About]\n    [About "
      "&Kovelin Organizer]\nTools:\n  [Zenquor Options]\n    [&Kovelin Organizer "
      "Options...]\nContext Menu:\n");
  // The add-in published itself.
  auto published = outlook_->Application()->COMAddIns()->Item("Kovelin.dsrBrastow")->Object();
  // The object published through the host's add-in list must be the add-in class itself, so a
  // holder of it can ask for a window's key.
  ASSERT_TRUE(dynamic_pointer_cast<dsrBrastow>(published));
  EXPECT_EQ(dynamic_pointer_cast<dsrBrastow>(published)->KeyOfExplorer(Window()), "Exp1");
}

TEST_F(LifecycleTest, WithoutAWindowTheFirstNewExplorerStartsTheAddin) {
  Launch("11.0", false);
  EXPECT_FALSE(state_.gobjLib);
  EXPECT_EQ(state_.gcolExplorers.Count(), 0);
  // With no window at startup, opening the first window is what builds the library and the menus.
  outlook_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  ASSERT_TRUE(state_.gobjLib);
  EXPECT_EQ(state_.gcolExplorers.Count(), 1);
  EXPECT_NE(CommandBars().find("[About &Kovelin Organizer]"), std::string::npos);
}

TEST_F(LifecycleTest, EveryWindowGetsAKeyAndOneSetOfMenus) {
  Launch();
  outlook_->OpenExplorer(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_TRUE(state_.gcolExplorers.Contains("Exp1"));
  EXPECT_TRUE(state_.gcolExplorers.Contains("Exp2"));
  EXPECT_EQ(state_.ActiveExplorerKey, "Exp2");
  for (size_t window : {0, 1}) {
    const std::string bars = CommandBars(window);
    // find equal to rfind means the About entry occurs at most once; the next check shows it
    // occurs at all.
    EXPECT_EQ(bars.find("[About &Kovelin Organizer]"), bars.rfind("[About &Kovelin Organizer]"));
    EXPECT_NE(bars.find("[About &Kovelin Organizer]"), std::string::npos) << window;
  }
  // Activating the first window again adds nothing twice.
  outlook_->ActivateExplorer(Window(0));
  EXPECT_EQ(state_.ActiveExplorerKey, "Exp1");
  EXPECT_EQ(Window(0)->Bars()->Item("Help")->Controls()->Count(), 1);
  outlook_->CloseExplorer(Window(1));
  EXPECT_FALSE(state_.gcolExplorers.Contains("Exp2"));
  outlook_->OpenExplorer(Folder("\\\\Mailbox\\Notes"));
  // Exp2 was closed, yet the new window gets Exp3, so the counter behind the keys only grows.
  EXPECT_TRUE(state_.gcolExplorers.Contains("Exp3"));  // keys are never reused
}

TEST_F(LifecycleTest, MissingComponentsWarnOnceAndLeaveTheAddinIdle) {
  for (const char* missing : {"Mapi.session", "Redemption.SafeMailItem"}) {
    SCOPED_TRACE(missing);
    transcript_.clear();
    // Each pass removes one component class before the host starts, then opens a window; the
    // add-in must warn and stay idle.
    Prepare();
    classes_.Unregister(missing);
    // The answer is queued before Start because the warning is modal and appears during startup.
    user_.Answer("Kovelin Organizer warning", "OK");
    outlook_->Start(true);
    outlook_->OpenExplorer(Folder("\\\\Mailbox\\Tasks"));
    EXPECT_TRUE(state_.gboolComponentsMissing);
    EXPECT_FALSE(state_.gobjLib);
    EXPECT_EQ(state_.gcolExplorers.Count(), 0);
    EXPECT_EQ(CommandBars().find("Tab&s"), std::string::npos);
    // The transcript prints line breaks as literal backslash escapes, as the forms tests also
    // show.
    EXPECT_NE(transcript_.find("Kovelin Organizer warning\n  Some necessary components are missing "
                               "or corrupted.\\r\\nTo fix the problem please reinstall Kovelin "
                               "Organizer\n  [OK]"),
              std::string::npos);
    EXPECT_EQ(transcript_.find("warning"), transcript_.rfind("warning"));  // once
    EXPECT_FALSE(user_.Failure().has_value());
    outlook_->Quit();
  }
}

TEST_F(LifecycleTest, TheUninstallFlagRestoresEveryFolderAndStartsNothing) {
  Prepare();
  Data("\\\\Mailbox\\Inbox").webViewOn = true;
  Data("\\\\Mailbox\\Inbox").webViewUrl = "file:/x/KovelinOrganizer.html";
  Data("\\\\Mailbox\\Search Folders\\Found").webViewOn = true;
  // The file name is matched without regard to case, and search folders are restored too.
  Data("\\\\Mailbox\\Search Folders\\Found").webViewUrl = "file:/x/kovelinorganizer.HTML";
  Data("\\\\Mailbox\\Tasks").webViewOn = true;
  Data("\\\\Mailbox\\Tasks").webViewUrl = "http://intranet/tasks.html";
  CRegistry registry;
  // Writes the uninstall flag under the root key the add-in reads at startup; type is passed by
  // reference.
  registry.SetRootKey(0x80000001u);
  int32_t type = 1;
  registry.SetValue(kUninstallSection, kUninstallValue, "1", type);
  outlook_->Start(true);
  EXPECT_FALSE(Data("\\\\Mailbox\\Inbox").webViewOn);
  EXPECT_EQ(Data("\\\\Mailbox\\Inbox").webViewUrl, "");
  EXPECT_FALSE(Data("\\\\Mailbox\\Search Folders\\Found").webViewOn);
  EXPECT_TRUE(Data("\\\\Mailbox\\Tasks").webViewOn);  // the user's own page stays
  // After restoring the folders, the add-in deletes the flag's whole section.
  EXPECT_FALSE(registry.KeyExists(kUninstallSection));
  EXPECT_FALSE(state_.gobjLib);
  EXPECT_EQ(CommandBars().find("Tab&s"), std::string::npos);
}

TEST_F(LifecycleTest, TheOptionsPageGoesOnlyWhereItBelongs) {
  Launch();
  struct Case {
    const char* path;
    int pages;
  };
  const Case cases[] = {{"\\\\Mailbox\\Inbox", 1},
                        {"\\\\Mailbox", 0},
                        {"\\\\Mailbox\\Search Folders\\Found", 0},
                        {"\\\\Mailbox\\Contacts", 1}};
  for (const auto& c : cases) {
    // OpenFolderProperties returns the pages the add-in added: one for ordinary folders, none for
    // a store's top folder or a search folder.
    auto pages = outlook_->OpenFolderProperties(Folder(c.path));
    EXPECT_EQ(pages->Count(), c.pages) << c.path;
    if (c.pages == 1) {
      auto page = dynamic_pointer_cast<BrastowOptions>(pages->pages_[0].first);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->Folder->FolderPath(), c.path);
      EXPECT_EQ(pages->pages_[0].second, "");
    }
  }
  // A ShowPage value of "0" in the folder settings turns the page off everywhere.
  SetFolderValue("ShowPage", "0");
  EXPECT_EQ(outlook_->OpenFolderProperties(Folder("\\\\Mailbox\\Inbox"))->Count(), 0);
}

TEST_F(LifecycleTest, AWindowAfterTheLastOneClosedStillGetsOnePage) {
  Launch();
  // Closing the only window shuts the add-in down; the reopened window must still add just one
  // page, not one per startup.
  outlook_->CloseExplorer(Window());
  outlook_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));  // the add-in comes up again
  EXPECT_EQ(outlook_->OpenFolderProperties(Folder("\\\\Mailbox\\Inbox"))->Count(), 1);
}

TEST_F(LifecycleTest, NoFailureOfTheAddinReachesTheHost) {
  // Before the log exists a handler has nowhere to write and raises; the call still returns.
  Prepare();
  dsrBrastow addIn;
  EXPECT_NO_THROW(addIn.OnConnection(nullptr, host::ext_cm_Startup, nullptr, Variant()));
  EXPECT_NO_THROW(addIn.OnBeginShutdown(Variant()));
  EXPECT_NO_THROW(addIn.OnDisconnection(host::ext_dm_HostShutdown, Variant()));
}

TEST_F(LifecycleTest, ShutDownReleasesEverythingOnce) {
  Launch();
  // The weak pointer does not keep the wrapper alive, so expired() after Quit shows nothing else
  // held it.
  std::weak_ptr<cExplorer> wrapper = state_.gcolExplorers.Item("Exp1");
  outlook_->Quit();
  EXPECT_FALSE(state_.gobjLib);
  EXPECT_FALSE(state_.gobjRegistry);
  EXPECT_FALSE(state_.gobjHelp);
  EXPECT_FALSE(state_.gobjOLApp);
  EXPECT_FALSE(state_.gobjCDO);
  EXPECT_EQ(state_.gcolExplorers.Count(), 0);
  EXPECT_TRUE(wrapper.expired());
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos);  // nothing failed
}

TEST_F(LifecycleTest, TheTerminateTimerReleasesOnceNoWindowIsLeft) {
  Launch();
  auto addIn = dynamic_pointer_cast<dsrBrastow>(
      outlook_->Application()->COMAddIns()->Item("Kovelin.dsrBrastow")->Object());
  // While a window is open the timer's ticks release nothing; once the last window closes, the
  // next ticks within 2500 ms release the library.
  addIn->CreateTimerTerminate();
  loop_.FastForwardBy(2500);
  EXPECT_TRUE(state_.gobjLib);  // a window is open
  outlook_->CloseExplorer(Window());
  loop_.FastForwardBy(2500);
  EXPECT_FALSE(state_.gobjLib);
}

}  // namespace
}  // namespace kov
