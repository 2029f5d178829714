#include <gtest/gtest.h>

#include "explorer/ConnectedSession.h"
#include "explorer/mdlShare.h"
#include "model/FolderCommonSettings.h"
#include "outlook/StandInCommandBars.h"

namespace kov {
namespace {

class FolderSwitchTest : public testing::ConnectedSession {
 protected:
  std::string HomePage() const { return "file:" + AddinFolder() + "/KovelinOrganizer.html"; }
  void Click(const std::string& bar, const std::string& tag) {
    auto control = Window()->Bars()->Item(bar)->FindControl(0, tag);
    ASSERT_TRUE(control) << tag;
    dynamic_pointer_cast<outlook::StandInControl>(control)->Execute();
  }
  int32_t TabButtonState() {
    return Window()->Bars()->Item("Standard")->FindControl(0, "KovelinEnable")->State();
  }
};

TEST_F(FolderSwitchTest, EnteringFoldersSetsRemovesOrLeavesTheHomePage) {
  Launch();
  SetFolderValue("AllFolders", "0");  // no first-entry prompts in the way
  Enable("\\\\Mailbox\\Sent Items");
  Enable("\\\\Mailbox\\Tasks");
  // A disabled folder that still shows the add-in's page, with the tabs part in a view's filter.
  auto& calendar = Data("\\\\Mailbox\\Calendar");
  calendar.webViewOn = true;
  calendar.webViewUrl = "file:/old/KOVELINORGANIZER.html";
  calendar.views = {
      {"Plain", outlook::MakeViewXml("Plain", 1,
                                     "\"urn:schemas:calendar:location\" LIKE '%x%' AND "
                                     "(\"urn:schemas:httpmail:subject\" LIKE '%'OR "
                                     "(\"urn:schemas:httpmail:subject\" LIKE '%a%'))")},
      {"Tabs only", outlook::MakeViewXml("Tabs only", 1,
                                         "(\"urn:schemas:httpmail:subject\" LIKE "
                                         "'%'OR (\"x\" = 1))")},
      {"Guard", outlook::MakeViewXml("Guard", 1,
                                     " \"DAV:isfolder\" = False And \"DAV:ishidden\" = False ")}};
  // An enabled folder with a page of the user's own.
  auto& tasks = Data("\\\\Mailbox\\Tasks");
  tasks.webViewOn = true;
  tasks.webViewUrl = "http://intranet/tasks.html";

  auto explorer = Window();
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  EXPECT_TRUE(Data("\\\\Mailbox\\Sent Items").webViewOn);
  EXPECT_EQ(Data("\\\\Mailbox\\Sent Items").webViewUrl, HomePage());
  EXPECT_EQ(TabButtonState(), host::msoButtonDown);

  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Calendar"));
  EXPECT_FALSE(calendar.webViewOn);
  EXPECT_EQ(calendar.webViewUrl, "");
  EXPECT_EQ(outlook::ViewFilterOf(calendar.views[0].xml),
            "\"urn:schemas:calendar:location\" LIKE '%x%'");
  EXPECT_EQ(outlook::ViewFilterOf(calendar.views[1].xml), "");
  EXPECT_EQ(outlook::ViewFilterOf(calendar.views[2].xml), "");
  EXPECT_EQ(TabButtonState(), host::msoButtonUp);

  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(tasks.webViewUrl, "http://intranet/tasks.html");

  // A store's top folder and a search folder: no page, no button.
  explorer->SetCurrentFolder(Folder("\\\\Mailbox"));
  EXPECT_FALSE(Window()->Bars()->Item("Standard")->FindControl(0, "KovelinEnable")->Visible());
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Search Folders\\Found"));
  EXPECT_FALSE(Data("\\\\Mailbox\\Search Folders\\Found").webViewOn);
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  EXPECT_TRUE(Window()->Bars()->Item("Standard")->FindControl(0, "KovelinEnable")->Visible());
}

TEST_F(FolderSwitchTest, TheOlderHostReselectsOnceAfterTheFirstEntry) {
  for (const char* version : {"10.0", "11.0"}) {
    SCOPED_TRACE(version);
    Launch(version);
    Enable("\\\\Mailbox\\Sent Items");
    std::vector<std::string> switches;
    Window()->BeforeFolderSwitch.Connect(
        [&](host::FolderPtr folder, bool&) { switches.push_back(folder->Name()); });
    Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
    loop_.FastForwardBy(500);
    if (std::string(version) == "10.0") {
      // Away to the parent and back again.
      EXPECT_EQ(switches, (std::vector<std::string>{"Sent Items", "Mailbox", "Sent Items"}));
    } else {
      EXPECT_EQ(switches, (std::vector<std::string>{"Sent Items"}));
    }
    EXPECT_FALSE(state_.ReselectInProgress);
    // An older host shows an empty filter as the guard.
    EXPECT_EQ(CleanViewFilter(""), std::string(version) == "10.0"
                                       ? " \"DAV:isfolder\" = False And \"DAV:ishidden\" = False "
                                       : "");
    outlook_->Quit();
  }
}

TEST_F(FolderSwitchTest, TheTabsButtonTogglesTheFolderTwice) {
  Launch();
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  const std::string id = Folder("\\\\Mailbox\\Sent Items")->EntryID();
  // The folder has no tabs yet, so the wizard is offered; left by Cancel, the folder is still
  // switched on with its four bars shown and stored, so a later save keeps all four.
  user_.Answer("Kovelin Organizer - Folder Wizard (Sent Items)", "Cancel");
  Click("Standard", "KovelinEnable");
  EXPECT_EQ(FolderValue(id).substr(0, 7), "1001111");
  EXPECT_EQ(Hidden("\\\\Mailbox\\Sent Items").size(), 12u);
  EXPECT_EQ(TabButtonState(), host::msoButtonDown);
  EXPECT_TRUE(Data("\\\\Mailbox\\Sent Items").webViewOn);
  EXPECT_EQ(FolderValue(id + "Quick"), "0");
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
  Click("Standard", "KovelinEnable");
  EXPECT_EQ(FolderValue(id).substr(0, 1), "0");
  EXPECT_EQ(TabButtonState(), host::msoButtonUp);
  EXPECT_FALSE(Data("\\\\Mailbox\\Sent Items").webViewOn);
  EXPECT_FALSE(state_.TabsToggling);
  // On a store's top folder the button does nothing.
  Window()->SetCurrentFolder(Folder("\\\\Mailbox"));
  Click("Standard", "KovelinEnable");
  EXPECT_EQ(FolderValue(Folder("\\\\Mailbox")->EntryID()), "(none)");
}

TEST_F(FolderSwitchTest, TheFirstEntryPromptsAnswersWriteTheirValues) {
  const char* const start = "Kovelin Organizer - Folder Wizard (Sent Items)";
  const char* const top = "Kovelin Organizer - Top Tabs Setup (Sent Items)";
  struct Case {
    const char* name;
    const char* press;
    bool finish;  // "Yes" starts the wizard: walked to Finish for the Top bar alone, or cancelled
    const char* allFolders;
    const char* quick;
    bool saved;  // the folder's record was written
    bool askedAgain;
  };
  const Case cases[] = {{"No to All", "No to All", false, "0", "(none)", false, false},
                        {"No", "No", false, "(none)", "0", false, false},
                        {"Cancel", "Cancel", false, "(none)", "(none)", false, true},
                        {"Yes, wizard cancelled", "Yes", false, "(none)", "(none)", false, true},
                        {"Yes, wizard finished", "Yes", true, "(none)", "0", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    const std::string id = Folder("\\\\Mailbox\\Sent Items")->EntryID();
    for (const std::string& name : {std::string("AllFolders"), id, id + "Quick"}) {
      state_.gobjRegistry->DeleteValue(state_.gstrRegFolders, name);
    }
    SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID() + "Quick", "0");  // never asks
    Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
    EXPECT_TRUE(state_.PromptPending);
    user_.Answer("Kovelin Organizer - Activation", c.press);
    if (c.finish) {
      for (const char* other : {"Right", "Bottom", "Left"}) user_.Type(start, other, "0");
      user_.Answer(start, "Next>");
      user_.Answer(top, "Next>");
      user_.Answer(top, "Next>");
      user_.Answer(top, "Finish");
    } else if (std::string(c.press) == "Yes") {
      user_.Answer(start, "Cancel");
    }
    loop_.FastForwardBy(100);
    EXPECT_FALSE(state_.PromptPending);
    EXPECT_EQ(FolderValue("AllFolders"), c.allFolders);
    EXPECT_EQ(FolderValue(id + "Quick"), c.quick);
    EXPECT_EQ(FolderValue(id) != "(none)", c.saved);
    // A finished wizard enables the folder with its Top bar shown; a cancelled one stores
    // nothing and leaves the folder as plain as it was.
    EXPECT_EQ(Data("\\\\Mailbox\\Sent Items").webViewOn, c.finish);
    if (c.finish) {
      const std::string stored = FolderValue(id);
      EXPECT_EQ(stored.substr(0, 1), "1");     // enabled
      EXPECT_EQ(stored.substr(3, 4), "1000");  // the Top bar alone shown
    }
    EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
    EXPECT_TRUE(user_.Unused().empty());
    // Entering again asks again only when nothing was decided.
    Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
    Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
    EXPECT_EQ(state_.PromptPending, c.askedAgain);
    if (state_.PromptPending) {
      user_.Answer("Kovelin Organizer - Activation", "Cancel");
      loop_.FastForwardBy(100);
    }
    outlook_->Quit();
  }
}

TEST_F(FolderSwitchTest, AReloadForAFolderTheWindowLeftIsLoggedNotFollowed) {
  // The older host schedules a reload on the first entry into an enabled folder; before it
  // fires, the window moves on to a folder that can have no tabs.
  for (const char* away : {"\\\\Mailbox", "\\\\Mailbox\\Search Folders\\Found"}) {
    SCOPED_TRACE(away);
    Launch("10.0");
    Enable("\\\\Mailbox\\Sent Items");
    Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
    Window()->SetCurrentFolder(Folder(away));
    loop_.FastForwardBy(500);
    EXPECT_EQ(Window()->CurrentFolder()->Name(), Folder(away)->Name());
    EXPECT_FALSE(state_.ReselectInProgress);
    EXPECT_NE(LibraryLogText().find("91\t\"ReselectFolder, Line:2\""), std::string::npos)
        << LibraryLogText();
    outlook_->Quit();
  }
}

TEST_F(FolderSwitchTest, APromptDueAfterTheWindowLeftItsFolderAsksNothing) {
  Launch();
  const std::string id = Folder("\\\\Mailbox\\Sent Items")->EntryID();
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  ASSERT_TRUE(state_.PromptPending);
  // Another window, on a store's top folder, is active when the prompt is due: it must not ask
  // to enable that folder instead.
  outlook_->OpenExplorer(Folder("\\\\Mailbox"));
  loop_.FastForwardBy(100);
  EXPECT_FALSE(state_.PromptPending);
  EXPECT_EQ(transcript_.find("Activation"), std::string::npos) << transcript_;
  EXPECT_EQ(FolderValue(id + "Quick"), "(none)");
  EXPECT_EQ(FolderValue(id), "(none)");
  // Back in the folder, the prompt comes again.
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID() + "Quick", "0");  // never asks
  outlook_->ActivateExplorer(Window(0));
  Window(0)->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  Window(0)->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  EXPECT_TRUE(state_.PromptPending);
  user_.Answer("Kovelin Organizer - Activation", "No");
  loop_.FastForwardBy(100);
  EXPECT_EQ(FolderValue(id + "Quick"), "0");
}

TEST_F(FolderSwitchTest, LeavingTheFolderBeforeItsPromptCameDropsThePromptAndSwitches) {
  Launch();
  const std::string sent = Folder("\\\\Mailbox\\Sent Items")->EntryID();
  Enable("\\\\Mailbox\\Contacts");
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  ASSERT_TRUE(state_.PromptPending);
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Contacts"));  // at once, in the same window
  EXPECT_FALSE(state_.PromptPending);
  EXPECT_EQ(Wrapper(state_.ActiveExplorerKey)->mvarCurentTab->Folder()->Name(), "Contacts");
  EXPECT_TRUE(Data("\\\\Mailbox\\Contacts").webViewOn);
  loop_.FastForwardBy(500);
  EXPECT_EQ(transcript_.find("Activation"), std::string::npos) << transcript_;
  EXPECT_EQ(FolderValue(sent + "Quick"), "(none)");
  // Back in the folder, the prompt comes again.
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  EXPECT_TRUE(state_.PromptPending);
  user_.Answer("Kovelin Organizer - Activation", "No");
  loop_.FastForwardBy(100);
  EXPECT_EQ(FolderValue(sent + "Quick"), "0");
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(FolderSwitchTest, ATickRunsWhatWasScheduledOnceAndNothingElse) {
  Launch();
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID() + "Quick", "0");  // never asks
  state_.gobjRegistry->Timer().SetEnabled(true);                           // nothing scheduled
  loop_.FastForwardBy(500);
  EXPECT_EQ(transcript_, "");
  ScheduleOptions();
  user_.Answer("Kovelin Organizer Options", "Cancel");
  loop_.FastForwardBy(500);
  EXPECT_NE(transcript_.find("Kovelin Organizer Options"), std::string::npos);
  transcript_.clear();
  state_.gobjRegistry->Timer().SetEnabled(true);  // a stray tick does not show it again
  loop_.FastForwardBy(500);
  EXPECT_EQ(transcript_, "");
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(FolderSwitchTest, OptionsClickedBeforeAPromptCameLeaveFolderSwitchesWorking) {
  Launch();
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID() + "Quick", "0");  // never asks
  Enable("\\\\Mailbox\\Contacts");
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  ASSERT_TRUE(state_.PromptPending);
  user_.Answer("Kovelin Organizer Options", "Cancel");
  ScheduleOptions();  // the options command, clicked before the prompt came
  loop_.FastForwardBy(500);
  EXPECT_FALSE(state_.PromptPending);
  // The next switch into an enabled folder still puts the page on.
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Contacts"));
  EXPECT_TRUE(Data("\\\\Mailbox\\Contacts").webViewOn);
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(FolderSwitchTest, ClosingTheLastWindowRestoresEveryFolder) {
  Launch();
  Enable("\\\\Mailbox\\Sent Items");
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  outlook_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  outlook_->CloseExplorer(Window(1));
  EXPECT_TRUE(Data("\\\\Mailbox\\Sent Items").webViewOn);  // a window is still open
  outlook_->CloseExplorer(Window(0));
  EXPECT_FALSE(Data("\\\\Mailbox\\Sent Items").webViewOn);
}

TEST_F(FolderSwitchTest, OptionsOpenOnTheTimerAfterTheClick) {
  Launch();
  auto options = Window()
                     ->Bars()
                     ->Item("Tools")
                     ->Controls()
                     ->Item("Zenquor Options")
                     ->Controls()
                     ->Item("&Kovelin Organizer Options...");
  dynamic_pointer_cast<outlook::StandInControl>(options)->Execute();
  EXPECT_EQ(transcript_.find("Kovelin Organizer Options"), std::string::npos);  // not yet
  user_.Answer("Kovelin Organizer Options", "Cancel");
  loop_.FastForwardBy(10);
  EXPECT_NE(transcript_.find("Kovelin Organizer Options"), std::string::npos);
  EXPECT_FALSE(user_.Failure().has_value());
}

}  // namespace
}  // namespace kov
