/*
 * Drives the folder wizard through a scripted user: each test lines up the buttons to press and
 * the text to type in named windows before the dialog runs, then runs it through RunFolderWizard
 * or shows a frmWizard directly. It then checks what the run left behind: the tab bars' captions,
 * filters and switches, the FolderSettings, the transcript of what was on screen, and the library
 * log. The fixture fills the Inbox with fifteen mails from five senders and gives bar 0 one
 * enabled "Old" tab, so each test can tell whether the caller's tabs were replaced, kept or left
 * untouched.
 */
#include "wizard/frmWizard.h"

#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "forms/Screen.h"
#include "model/Ctab4.h"
#include "wizard/MailWizardFixture.h"
#include "wizard/RunFolderWizard.h"

namespace kov {
namespace {

using outlook::Prop;
using testing::MailSpec;
using V = std::vector<std::string>;

// Store paths of the folders under test; Notes, Tasks and Sent Items are used where the bar
// options a folder offers differ from the Inbox.
const char* const kInbox = "\\\\Mailbox\\Inbox";
const char* const kNotes = "\\\\Mailbox\\Notes";
const char* const kSent = "\\\\Mailbox\\Sent Items";
const char* const kTasks = "\\\\Mailbox\\Tasks";
// Titles that scripted answers are addressed to; the folder name in parentheses follows the folder
// shown, as the Notes and Sent Items tests spell out their own titles.
const char* const kStart = "Kovelin Organizer - Folder Wizard (Inbox)";
const char* const kTop = "Kovelin Organizer - Top Tabs Setup (Inbox)";
const char* const kBottom = "Kovelin Organizer - Bottom Tabs Setup (Inbox)";
const char* const kRename = "Kovelin Organizer - Rename Tab";

// One mail whose subject and sender follow from the name and sender given, with every other
// property fixed: read, unflagged, no attachments.
MailSpec Mail(const std::string& name, const std::string& sender) {
  return {name,
          {{Prop::Subject, Variant("about " + name)},
           {Prop::SenderName, Variant(sender)},
           {Prop::SenderEmailAddress, Variant(sender + "@example.com")},
           {Prop::UnRead, Variant(false)},
           {Prop::FlagStatus, Variant(int32_t{0})},
           {Prop::Attachments, Variant(int32_t{0})}}};
}

// Ann 5, Bob 4, Cyd 3, Dee 2, Eve 1 mails, interleaved so that a cancelled analysis has met a few
// of them.
std::vector<MailSpec> Senders() {
  // Counting positions: Ann at 0, 5, 9, 12, 14 gives 5, Bob at 1, 6, 10, 13 gives 4, Cyd at 2, 7,
  // 11 gives 3, Dee at 3, 8 gives 2, Eve at 4 gives 1; fifteen mails in all.
  const V order = {"Ann", "Bob", "Cyd", "Dee", "Eve", "Ann", "Bob", "Cyd",
                   "Dee", "Ann", "Bob", "Cyd", "Ann", "Bob", "Ann"};
  std::vector<MailSpec> mails;
  for (size_t i = 0; i < order.size(); ++i)
    mails.push_back(Mail("m" + std::to_string(i), order[i]));
  return mails;
}

// Case loops reuse one fixture, so bar 0 carries the tabs of an earlier case into the next unless
// a test puts it back.
class frmWizardTest : public testing::MailWizardTest {
 protected:
  frmWizardTest() {
    // Has the scripted user write the screen into transcript_ after every press, which the
    // transcript checks search for column headers and dialog texts.
    user_.DescribeAfterEachPress = true;
    Fill(kInbox, Senders());
    tabs_.SetFolder(Folder(kInbox));
    // A subject filter of 'x' matches none of the fixture's mails, whose subjects are all "about
    // m0" to "about m14".
    TabDescription old{"Old", "\"urn:schemas:httpmail:subject\" = 'x'", ""};
    Bar(0)->AddNewTab(old);
    Bar(0)->SetEnable(1);
  }

  // Bars are indexed from 0; the tests treat bar 0 as the one set up in the Top window and bar 2
  // as the one set up in the Bottom window.
  CTabPtr Bar(int i) { return tabs_.tabs()[static_cast<size_t>(i)]; }
  V Captions(int i) {
    V captions;
    for (const auto& tab : *Bar(i)->tabs) captions.push_back(tab.TabCaption);
    return captions;
  }
  // On failure prints the recorded failure and the whole transcript, so the screen that went wrong
  // is in the output.
  void NoFailure() { EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure() << transcript_; }

  Ctab4 tabs_;
};

TEST_F(frmWizardTest, OneBarEndToEndWithLimitRenameMergeDelete) {
  user_.Answer(kStart, "Next>");
  // With at most three rows shown, Ann 5, Bob 4 and Cyd 3 are listed and Dee and Eve are held
  // back.
  user_.Type(kTop, "UpDownMax", "3");
  user_.Answer(kTop, "Next>");  // analysis: Ann 5, Bob 4, Cyd 3 kept; Dee, Eve in reserve
  // List rows are numbered from 1, so row 2 is Bob.
  user_.Type(kTop, "lsvResult", "select 2");
  user_.Answer(kTop, "Rename...");
  user_.Type(kRename, "txtNewCaption", "Robert");
  user_.Answer(kRename, "OK");
  // Rows 1 and 3 are Ann and Cyd, which the merge joins.
  user_.Type(kTop, "lsvResult", "check 1");
  user_.Type(kTop, "lsvResult", "check 3");
  user_.Answer(kTop, "Merge...");
  user_.Answer("Kovelin Organizer - Merge Tabs", "OK");
  user_.Answer(kRename, "OK");  // keeps the proposed "Cyd Ann"; Dee refills the list
  user_.Type(kTop, "lsvResult", "select 2");
  user_.Answer(kTop, "Delete...");
  user_.Answer("Kovelin Organizer - Delete Tab", "Yes");  // Robert goes, Eve refills
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");

  // SaveLastClick and MultiLine[1] go in set; the expected value keeps MultiLine[1], turns on
  // Enabled and TabEnabled[0], and holds a fresh FolderSettings' SaveLastClick, so the run must
  // reset that field.
  FolderSettings settings;
  settings.SaveLastClick = 1;
  settings.MultiLine[1] = 1;
  ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true));
  NoFailure();
  EXPECT_EQ(Captions(0), (V{"Cyd Ann", "Dee", "Eve"}));
  EXPECT_EQ(Bar(0)->Enable(), 1);
  const std::string merged = Bar(0)->tabs->Item(1).TabFilter;
  // The merged filter selects the union of both senders: 3 + 5 = 8.
  EXPECT_EQ(Selected(kInbox, merged).size(), 8u);  // Cyd's 3 and Ann's 5
  EXPECT_NE(merged.find(" OR "), std::string::npos);
  FolderSettings expected;
  expected.Enabled = 1;
  expected.TabEnabled[0] = 1;
  expected.MultiLine[1] = 1;
  EXPECT_EQ(settings, expected);
  // The proposals as a person saw them, counts in the third column.
  EXPECT_NE(transcript_.find("Count"), std::string::npos);
  EXPECT_NE(transcript_.find("Do you want to remove Tab \"Robert\"?"), std::string::npos);
  // The mouse pointer must be back to the default after the analysis.
  EXPECT_EQ(forms::ScreenMousePointer(), forms::vbDefault);
}

// Shows Ann, Bob, Cyd and holds Dee, then Eve back; rows are renamed to the caption of the best
// held-back row before the list is refilled.
TEST_F(frmWizardTest, RefillingPassesOverAHeldBackRowWhoseCaptionIsTaken) {
  // Each case renames rows, then refills the list by Re - add or by deleting a row, and checks
  // which held-back row came in.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> renames;  // row, then the caption typed
    const char* refill;
    const char* deleted;  // the row selected for "Delete..."
    V captions;
    std::vector<size_t> shows;  // how many mails each tab shows
  };
  const Case cases[] = {
      {"taken", {{"3", "Dee"}}, "Re - add", "", {"Ann", "Bob", "Dee", "Eve"}, {5, 4, 3, 1}},
      {"taken, delete", {{"3", "Dee"}}, "Delete...", "1", {"Bob", "Dee", "Eve"}, {4, 3, 1}},
      // Bob shares the caption Cyd took first; it stays taken when Cyd goes or is renamed again.
      {"shared, holder deleted",
       {{"3", "Dee"}, {"2", "Dee"}},
       "Delete...",
       "3",
       {"Ann", "Dee", "Eve"},
       {5, 4, 1}},
      {"shared, holder renamed",
       {{"3", "Dee"}, {"2", "Dee"}, {"3", "Cyd"}},
       "Re - add",
       "",
       {"Ann", "Dee", "Cyd", "Eve"},
       {5, 4, 3, 1}},
  };
  // Later cases expect none of the earlier cases' tabs, so a run with the default options replaces
  // what bar 0 held.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Log text is searched only from this offset, so entries from earlier cases are not counted.
    const size_t logged = LibraryLogText().size();
    user_.Answer(kStart, "Next>");
    user_.Type(kTop, "UpDownMax", "3");
    user_.Answer(kTop, "Next>");
    for (const auto& [row, caption] : c.renames) {
      user_.Type(kTop, "lsvResult", std::string("select ") + row);
      user_.Answer(kTop, "Rename...");
      user_.Type(kRename, "txtNewCaption", caption);
      user_.Answer(kRename, "OK");
    }
    // In the "taken" case, Cyd renamed to Dee makes the held-back Dee's caption taken, so the
    // refill passes over Dee and brings in Eve; the renamed row still shows Cyd's 3 mails.
    if (std::string(c.refill) == "Delete...") {
      user_.Type(kTop, "lsvResult", std::string("select ") + c.deleted);
      user_.Answer(kTop, "Delete...");
      user_.Answer("Kovelin Organizer - Delete Tab", "Yes");
    } else {
      user_.Answer(kTop, "Re - add");
    }
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Finish");
    FolderSettings settings;
    ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true));
    NoFailure();
    EXPECT_EQ(Captions(0), c.captions);
    std::vector<size_t> shows;
    // Counts the mails each final tab's filter selects, in bar order.
    for (const auto& tab : *Bar(0)->tabs) shows.push_back(Selected(kInbox, tab.TabFilter).size());
    EXPECT_EQ(shows, c.shows);
    // The refill must not write a ReAddResults entry to the library log.
    EXPECT_EQ(LibraryLogText().find("frmWizard.ReAddResults", logged), std::string::npos);
  }
}

// A person may give a row the caption another row has: the rename is made, and each tab keeps
// the mails it was found for.
TEST_F(frmWizardTest, RenamingARowToACaptionAnotherRowHasIsMade) {
  // No row limit is typed here, so all five senders are listed.
  const size_t logged = LibraryLogText().size();
  user_.Answer(kStart, "Next>");
  user_.Answer(kTop, "Next>");
  // Bob is renamed to "ann", which differs from "Ann" only by case, and Cyd to "Eve", which an
  // unshown row already has.
  user_.Type(kTop, "lsvResult", "select 2");
  user_.Answer(kTop, "Rename...");
  user_.Type(kRename, "txtNewCaption", "ann");
  user_.Answer(kRename, "OK");
  user_.Type(kTop, "lsvResult", "select 3");
  user_.Answer(kTop, "Rename...");
  user_.Type(kRename, "txtNewCaption", "Eve");
  user_.Answer(kRename, "OK");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  FolderSettings settings;
  ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true));
  NoFailure();
  // Both renames are made as typed, leaving two tabs captioned "Eve".
  EXPECT_EQ(Captions(0), (V{"Ann", "ann", "Eve", "Dee", "Eve"}));
  std::vector<size_t> shows;
  for (const auto& tab : *Bar(0)->tabs) shows.push_back(Selected(kInbox, tab.TabFilter).size());
  // Filters follow the rows, not the captions: the "ann" tab still shows Bob's 4 mails and the
  // first "Eve" tab Cyd's 3.
  EXPECT_EQ(shows, (std::vector<size_t>{5, 4, 3, 2, 1}));
  // The renames must not write a RenameResult entry to the log.
  EXPECT_EQ(LibraryLogText().find("frmWizard.RenameResult", logged), std::string::npos);
}

// Each case presses its buttons, then Cancel, or Close for "frame", in the given window; the bars
// and settings must be exactly as they were.
TEST_F(frmWizardTest, CancelAtEachStepChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> presses;  // window, button before Cancel
    const char* cancelIn;
  };
  // "frame" presses the same buttons as "step 3" but closes the window instead of pressing Cancel.
  const Case cases[] = {
      {"step 0", {}, kStart},
      {"step 1", {{kStart, "Next>"}}, kTop},
      {"step 3", {{kStart, "Next>"}, {kTop, "Next>"}}, kTop},
      {"step 4", {{kStart, "Next>"}, {kTop, "Next>"}, {kTop, "Next>"}}, kTop},
      {"frame", {{kStart, "Next>"}, {kTop, "Next>"}}, kTop},
      {"second bar",
       {{kStart, "Next>"}, {kTop, "Next>"}, {kTop, "Next>"}, {kTop, "Finish"}},
       kBottom},
  };
  for (const auto& c : cases) {
    for (const auto& [window, button] : c.presses) user_.Answer(window, button);
    user_.Answer(c.cancelIn, std::string(c.name) == "frame" ? "Close" : "Cancel");
    FolderSettings settings;
    settings.SaveLastClick = 1;
    const FolderSettings before = settings;
    // Mask 4 + 16 opens a run that sets up the Top bar and then the Bottom bar, so "second bar"
    // can cancel in the Bottom window after the Top bar is finished.
    EXPECT_FALSE(RunFolderWizard(tabs_, 4 + 16, settings, false)) << c.name;
    EXPECT_EQ(settings, before) << c.name;
    EXPECT_EQ(Captions(0), V{"Old"}) << c.name;
    EXPECT_EQ(Captions(2), V{}) << c.name;
    EXPECT_EQ(Bar(0)->Enable(), 1) << c.name;
    NoFailure();
    // Every scripted press must have been used; leftover answers would mean the dialog closed
    // earlier than the case intends.
    EXPECT_TRUE(user_.Unused().empty()) << c.name;
  }
}

// Cancel pressed while the analysis is running keeps the rows found so far: after 2 turns only
// Ann, after 4 turns Ann, Bob and Cyd.
TEST_F(frmWizardTest, CancelDuringTheAnalysisKeepsWhatWasFound) {
  struct Case {
    int turns;
    V rows;
  };
  const Case cases[] = {{2, V{"Old", "Ann"}}, {4, V{"Old", "Ann", "Bob", "Cyd"}}};
  for (const auto& c : cases) {
    user_.Answer(kStart, "Next>");
    // Unticking chkRemoveTabs keeps the "Old" tab ahead of the found rows.
    user_.Type(kTop, "chkRemoveTabs", "0");
    user_.PressWhileBusy(kTop, "Cancel", c.turns);
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Finish");
    FolderSettings settings;
    ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, false)) << c.turns;
    NoFailure();
    EXPECT_EQ(Captions(0), c.rows) << c.turns;
    // Put the bar back for the next case.
    Bar(0)->RemoveTabs();
    Bar(0)->AddNewTab(TabDescription{"Old", "\"urn:schemas:httpmail:subject\" = 'x'", ""});
  }
}

TEST_F(frmWizardTest, KeptTabsComeBackVerbatimAsTheirOwnRows) {
  // A caption the analysis also finds, the same caption twice, and one that a found value could
  // never have (an apostrophe and a question mark), each with a filter of the person's own.
  const std::vector<TabDescription> kept = {
      {"Ann", "\"urn:schemas:httpmail:subject\" = 'mine'", ""},
      {"Ann", "\"urn:schemas:httpmail:subject\" = 'also mine'", ""},
      {"it's done?", "\"urn:schemas:httpmail:subject\" LIKE '%#%'", ""}};
  // Runs once with the bar shown and once hidden; in both runs the bar ends up enabled.
  for (const int16_t shown : {1, 0}) {
    Bar(0)->RemoveTabs();
    for (const auto& tab : kept) Bar(0)->AddNewTab(tab);
    Bar(0)->SetEnable(shown);
    user_.Answer(kStart, "Next>");
    user_.Type(kTop, "chkRemoveTabs", "0");
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Finish");
    FolderSettings settings;
    ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true)) << shown;
    NoFailure();
    // Kept tabs come first in their own order, duplicates included, followed by all five found
    // senders; the found "Ann" is not joined to the kept ones.
    EXPECT_EQ(Captions(0), (V{"Ann", "Ann", "it's done?", "Ann", "Bob", "Cyd", "Dee", "Eve"}))
        << shown;
    for (size_t i = 0; i < kept.size(); ++i) {
      // Items are numbered from 1, so kept[i] is Item(i + 1).
      EXPECT_EQ(Bar(0)->tabs->Item(static_cast<int32_t>(i + 1)).TabFilter, kept[i].TabFilter)
          << shown;
    }
    // The found "Ann" is a row of its own with the filter the analysis made.
    EXPECT_EQ(Selected(kInbox, Bar(0)->tabs->Item(4).TabFilter).size(), 5u) << shown;
    EXPECT_EQ(Bar(0)->Enable(), 1);
  }
}

TEST_F(frmWizardTest, SeveralBarsInOneRun) {
  user_.Answer(kStart, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  // Bottom starts on its own default, the mail status, listed with an order.
  user_.Answer(kBottom, "Next>");
  user_.Answer(kBottom, "Next>");
  user_.Answer(kBottom, "Finish");
  FolderSettings settings;
  settings.TabEnabled[3] = 1;
  ASSERT_TRUE(RunFolderWizard(tabs_, 4 + 16, settings, false));
  NoFailure();
  EXPECT_EQ(Captions(0), (V{"Ann", "Bob", "Cyd", "Dee", "Eve"}));
  EXPECT_EQ(Bar(2)->Enable(), 1);
  EXPECT_FALSE(Captions(2).empty());
  // TabEnabled[3] was set beforehand and stays; indexes 0 and 2 are turned on for the two bars
  // just set up.
  EXPECT_EQ(settings.TabEnabled, (std::array<int16_t, 5>{1, 0, 1, 1, 0}));
  EXPECT_NE(transcript_.find("Tabs on the Bottom Tab Bar."), std::string::npos);
  EXPECT_NE(transcript_.find("Order"), std::string::npos);
}

// The first run is cancelled in the Bottom window and returns false; the second run with mask 0
// sets up only the Top bar.
TEST_F(frmWizardTest, AllViewsMakesTheViewsBarOnce) {
  user_.Answer(kStart, "Next>");
  user_.Type(kTop, "All Views", "");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  user_.Answer(kBottom, "Cancel");
  FolderSettings settings;
  EXPECT_FALSE(RunFolderWizard(tabs_, 4 + 16, settings, true));
  NoFailure();
  // At the Bottom bar the option is there but cannot be chosen any more.
  EXPECT_NE(transcript_.find("All Views [disabled]"), std::string::npos) << transcript_;

  user_.Answer(kStart, "Next>");
  user_.Type(kTop, "All Views", "");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true));
  NoFailure();
  // The views bar gets the Messages and Unread tabs in place of the sender tabs.
  EXPECT_EQ(Captions(0), (V{"Messages", "Unread"}));
  EXPECT_TRUE(Bar(0)->Views());
  EXPECT_EQ(settings.WithViews, 1);
  EXPECT_EQ(settings.ViewIndex, 0);
}

// Bar 2 starts as the views bar with one tab; the person backs out of the Bottom window and picks
// bar 0 instead.
TEST_F(frmWizardTest, AViewsBarLeftForAnotherBarStaysTheViewsBar) {
  Bar(2)->AddNewTab(TabDescription{"Messages", "Messages", ""});
  Bar(2)->SetEnable(1);
  Bar(2)->SetViews(true);
  user_.Answer(kStart, "Next>");
  user_.Answer(kBottom, "<Back");  // the person changes their mind about the Bottom bar
  user_.Type(kStart, "chkTabs(2)", "0");
  user_.Type(kStart, "chkTabs(0)", "1");
  user_.Answer(kStart, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  FolderSettings settings;
  settings.Enabled = 1;
  settings.TabEnabled[2] = 1;
  settings.WithViews = 1;
  settings.ViewIndex = 2;
  // Mask 2 checks only box 2, as in BarBoxesFromTheMask, so the first Next> leads to the Bottom
  // window.
  ASSERT_TRUE(RunFolderWizard(tabs_, 2, settings, false));
  NoFailure();
  EXPECT_EQ(Captions(0), (V{"Ann", "Bob", "Cyd", "Dee", "Eve"}));
  EXPECT_EQ(Captions(2), V{"Messages"});
  EXPECT_TRUE(Bar(2)->Views());
  EXPECT_EQ(settings.WithViews, 1);
  // Bar 2 was never set up in this run, so it keeps its views switch and ViewIndex keeps pointing
  // at it.
  EXPECT_EQ(settings.ViewIndex, 2);
}

// All Views chosen for bar 0 while bar 2 is the views bar moves the views to bar 0 and clears only
// bar 2's views switch.
TEST_F(frmWizardTest, AllViewsOnAnotherBarOnlySwitchesTheOldViewsBarsViewsOff) {
  Bar(2)->AddNewTab(TabDescription{"Messages", "Messages", ""});
  Bar(2)->AddNewTab(TabDescription{"Unread", "Unread", ""});
  Bar(2)->SetEnable(1);
  Bar(2)->SetViews(true);
  user_.Answer(kStart, "Next>");
  user_.Type(kTop, "All Views", "");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Next>");
  user_.Answer(kTop, "Finish");
  FolderSettings settings;
  settings.Enabled = 1;
  settings.TabEnabled[0] = 1;
  settings.TabEnabled[2] = 1;
  settings.WithViews = 1;
  settings.ViewIndex = 2;
  ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true));
  NoFailure();
  EXPECT_EQ(Captions(0), (V{"Messages", "Unread"}));
  EXPECT_TRUE(Bar(0)->Views());
  // The old views bar keeps its tabs and stays shown; only its views switch is off.
  EXPECT_FALSE(Bar(2)->Views());
  EXPECT_EQ(Captions(2), (V{"Messages", "Unread"}));
  EXPECT_EQ(Bar(2)->Enable(), 1);
  // TabEnabled[2] stays 1 because the old views bar stays shown.
  EXPECT_EQ(settings.TabEnabled, (std::array<int16_t, 5>{1, 0, 1, 0, 0}));
  EXPECT_EQ(settings.WithViews, 1);
  // ViewIndex follows the views to bar 0.
  EXPECT_EQ(settings.ViewIndex, 0);
}

// The Notes folder offers no views, so All Views leaves bar 0 without tabs and WithViews at 0.
TEST_F(frmWizardTest, AllViewsOnAFolderWithoutViewsMakesNoViewsBar) {
  Ctab4 notes;
  notes.SetFolder(Folder(kNotes));
  const char* title = "Kovelin Organizer - Top Tabs Setup (Notes)";
  user_.Answer("Kovelin Organizer - Folder Wizard (Notes)", "Next>");
  user_.Type(title, "All Views", "");
  user_.Answer(title, "Next>");
  user_.Answer(title, "Next>");
  user_.Answer(title, "Finish");
  FolderSettings settings;
  ASSERT_TRUE(RunFolderWizard(notes, 0, settings, true));
  NoFailure();
  EXPECT_EQ(notes.tabs()[0]->tabs->Count(), 0);
  EXPECT_FALSE(notes.tabs()[0]->Views());
  EXPECT_EQ(settings.WithViews, 0);
}

TEST_F(frmWizardTest, AMergeTakesTheCaptionTypedEvenWhenAnotherRowHasIt) {
  struct Case {
    const char* typed;  // empty: the proposed caption is kept
    V captions;
    std::vector<size_t> shows;  // how many mails each tab shows
    bool refused;
  };
  // Merging rows 1 and 3 (Ann and Cyd) gives one tab of 8 mails in the first position in every
  // case; only the caption typed differs.
  const Case cases[] = {
      {"", {"Cyd Ann", "Bob", "Dee", "Eve"}, {8, 4, 2, 1}, false},
      // The caption of a row that goes into the merge is free again.
      {"Cyd", {"Cyd", "Bob", "Dee", "Eve"}, {8, 4, 2, 1}, false},
      // Another row's caption is taken as typed, as a rename takes it: two tabs of one caption,
      // each showing its own mails.
      {"Bob", {"Bob", "Bob", "Dee", "Eve"}, {8, 4, 2, 1}, false},
  };
  for (const auto& c : cases) {
    const size_t logged = LibraryLogText().size();
    user_.Answer(kStart, "Next>");
    user_.Answer(kTop, "Next>");
    user_.Type(kTop, "lsvResult", "check 1");
    user_.Type(kTop, "lsvResult", "check 3");
    user_.Answer(kTop, "Merge...");
    user_.Answer("Kovelin Organizer - Merge Tabs", "OK");
    // An empty typed caption presses OK without typing, keeping the proposed "Cyd Ann".
    if (*c.typed != '\0') user_.Type(kRename, "txtNewCaption", c.typed);
    user_.Answer(kRename, "OK");
    user_.Answer(kTop, "Next>");
    user_.Answer(kTop, "Finish");
    FolderSettings settings;
    ASSERT_TRUE(RunFolderWizard(tabs_, 0, settings, true)) << c.typed;
    NoFailure();
    EXPECT_EQ(Captions(0), c.captions) << c.typed;
    std::vector<size_t> shows;
    for (const auto& tab : *Bar(0)->tabs) shows.push_back(Selected(kInbox, tab.TabFilter).size());
    EXPECT_EQ(shows, c.shows) << c.typed;
    // No case is refused, so a MergeItems log entry must not appear in any of them.
    EXPECT_EQ(LibraryLogText().find("frmWizard.MergeItems", logged) != std::string::npos, c.refused)
        << c.typed;
  }
}

// Bar index 2 on Sent Items must start with exactly one visible option selected, which depends on
// gboolOutlook2003.
TEST_F(frmWizardTest, SentItemsBottomBarStartsOnAnOptionAPersonCanSee) {
  struct Case {
    bool outlook2003;
    int selected;
    const char* caption;
  };
  const Case cases[] = {{true, 3, "All Views"}, {false, 0, "Frequent Recipients"}};
  for (const auto& c : cases) {
    G().gboolOutlook2003 = c.outlook2003;
    Ctab4 sent;
    sent.SetFolder(Folder(kSent));
    frmWizard dialog;
    dialog.SetFolder(sent.Folder());
    dialog.FolderTabs = &sent;
    dialog.intForTab = 2;
    user_.Answer("Kovelin Organizer - Folder Wizard (Sent Items)", "Next>");
    user_.Answer("Kovelin Organizer - Bottom Tabs Setup (Sent Items)", "Cancel");
    dialog.ShowModal();
    NoFailure();
    std::vector<int> selected;
    // Counts every option among the seven that is selected; exactly one is expected.
    for (int i = 0; i < 7; ++i) {
      if (dialog.optMode[i].Value()) selected.push_back(i);
    }
    ASSERT_EQ(selected, std::vector<int>{c.selected}) << c.outlook2003;
    EXPECT_TRUE(dialog.optMode[c.selected].Visible) << c.outlook2003;
    EXPECT_EQ(dialog.optMode[c.selected].Caption, c.caption) << c.outlook2003;
  }
}

// Closing the window while the analysis runs stops it and closes the dialog without OK, first on a
// dialog shown directly and then through RunFolderWizard.
TEST_F(frmWizardTest, ClosingTheWindowDuringTheAnalysisCancelsIt) {
  Bar(0)->SetViews(true);
  frmWizard dialog;
  dialog.SetFolder(tabs_.Folder());
  dialog.FolderTabs = &tabs_;
  dialog.intForTab = 0;
  dialog.FolderCommonSettings.SaveLastClick = 1;
  user_.Answer(kStart, "Next>");
  user_.PressWhileBusy(kTop, "Close", 2);
  user_.Answer(kTop, "Next>");
  dialog.ShowModal();
  NoFailure();
  EXPECT_FALSE(dialog.boolOK);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_NE(transcript_.find("-> Close (while busy)"), std::string::npos) << transcript_;
  // The analysis stopped at the item after the close instead of running through the folder.
  EXPECT_LT(dialog.pBar.Value, 15);
  EXPECT_TRUE(user_.Unused().empty());
  // The caller's bar is as it was, its views switch included.
  EXPECT_EQ(Captions(0), V{"Old"});
  EXPECT_EQ(Bar(0)->Enable(), 1);
  EXPECT_TRUE(Bar(0)->Views());
  EXPECT_EQ(Captions(2), V{});

  // Through the launcher: not finished, and the caller's settings untouched.
  user_.Answer(kStart, "Next>");
  user_.PressWhileBusy(kTop, "Close", 2);
  user_.Answer(kTop, "Next>");
  FolderSettings settings;
  settings.SaveLastClick = 1;
  settings.MultiLine[1] = 1;
  const FolderSettings before = settings;
  EXPECT_FALSE(RunFolderWizard(tabs_, 0, settings, false));
  NoFailure();
  EXPECT_EQ(settings, before);
  EXPECT_EQ(Captions(0), V{"Old"});
  EXPECT_TRUE(Bar(0)->Views());
  // Nothing under frmWizard. may be logged by either run.
  EXPECT_EQ(LibraryLogText().find("frmWizard."), std::string::npos) << LibraryLogText();
}

// In these cases mask 4 checks box 0, 8 box 1, 16 box 2 and 32 box 3, while mask 2 alone checks
// box 2; the folder and gboolOutlook2003 can leave box 1 or box 3 unchecked even when asked for.
TEST_F(frmWizardTest, BarBoxesFromTheMask) {
  struct Case {
    const char* path;
    int mask;
    bool outlook2003;
    std::array<int16_t, 4> checked;
  };
  const Case cases[] = {
      {kInbox, 20, true, {1, 0, 1, 0}},  {kInbox, 2, true, {0, 0, 1, 0}},
      {kInbox, 60, true, {1, 1, 1, 1}},  {kNotes, 60, true, {1, 1, 1, 0}},
      {kNotes, 60, false, {1, 0, 1, 0}}, {kTasks, 60, true, {1, 1, 1, 1}},
      {kTasks, 60, false, {1, 1, 1, 0}}, {kTasks, 8 + 32, false, {0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    G().gboolOutlook2003 = c.outlook2003;
    frmWizard dialog;
    Ctab4 tabs;
    tabs.SetFolder(Folder(c.path));
    dialog.SetFolder(tabs.Folder());
    dialog.FolderTabs = &tabs;
    dialog.intForTab = static_cast<int16_t>(c.mask);
    // Cancel on the first window, so only the check boxes as first shown are compared.
    user_.Answer("Kovelin Organizer - Folder Wizard (" + tabs.Folder()->Name() + ")", "Cancel");
    dialog.ShowModal();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.chkTabs[i].Value(), c.checked[i]) << c.mask;
    // Clears any failure the scripted user recorded, so it does not carry over into the next case.
    user_.ClearFailure();
  }
}

}  // namespace
}  // namespace kov
