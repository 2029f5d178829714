/*
 * Drives the tab-bar management window through ShowTabManage, with presses, typing and looks
 * queued on a scripted user before each call. StoreStart writes a known top bar and a views bar on
 * the right into the Inbox, then rebinds tabs_ to that folder, so every case opens on the same
 * stored state. Results are checked three ways: the bars in tabs_, a Ctab4 freshly read from the
 * folder, and the folder's encoded settings. The transcript records the window after every press,
 * which shows which buttons were enabled at each step. A second fixture repeats a case against
 * host version 10.0.
 */
#include "options/frmTabManage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/ProcessState.h"
#include "model/Ctab4.h"
#include "model/FolderCommonSettings.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

using V = std::vector<std::string>;
using substitute::ScriptedUser;

const char* const kInbox = "\\\\Mailbox\\Inbox";
const char* const kUpper = "Kovelin Organizer - Manage Upper Tab Bar";
const char* const kRight = "Kovelin Organizer - Manage Right Tab Bar";
const char* const kRename = "Kovelin Organizer - Rename Tab";
const char* const kDelete = "Kovelin Organizer - Delete Tab";
const char* const kMerge = "Kovelin Organizer - Merge Tabs";
const char* const kSetViews = "Kovelin Organizer - Set Views";
// Filter that a tab added in the dialog gets; it is stored with its surrounding spaces.
const char* const kNewFilter = " \"DAV:isfolder\" = False And \"DAV:ishidden\" = False ";
// Enabled, a views bar on the right, top and right shown, remember the selection, no wrapping.
const char* const kStartSettings = "111110010000";

// Filter for a tab of that caption, distinct per caption, so a test can tell which original tabs a
// stored filter came from.
std::string F(const std::string& caption) {
  return "\"urn:schemas:httpmail:subject\" = '" + caption + "'";
}

class TabManageTest : public testing::AddinSession {
 protected:
  // After each press the window is described and appended to transcript_, so tests can search the
  // order of states the person saw. The version string goes to AddinSession and decides, among
  // other things, whether Set Views is offered.
  explicit TabManageTest(const std::string& version = "11.0") : AddinSession(version) {
    user_.DescribeAfterEachPress = true;
    user_.Transcript = [this](const std::string& text) { transcript_ += text + "\n"; };
  }

  // Top: A, B, C, D; Right: the folder's views; stored and read back as a person would find them.
  void StoreStart() {
    // Built in a separate Ctab4 and saved; tabs_ then reads the folder again, so the dialog starts
    // from what was stored. Calling it again resets the store between cases.
    Ctab4 tabs;
    tabs.SetFolder(Folder(kInbox));
    CTabPtr top = Bar(tabs, 0);
    top->RemoveTabs();
    for (const char* c : {"A", "B", "C", "D"}) top->AddNewTab({c, F(c), ""});
    // The right bar is filled with the folder's views, which later tests find as Messages and
    // Unread.
    Bar(tabs, 1)->LetViews(true, Folder(kInbox));
    FolderSettings settings = ParseFolderSettings(kStartSettings);
    tabs.SaveSettings(settings, true);
    tabs_.SetFolder(Folder(kInbox));
  }

  // Returns the slot as is; an unbound Ctab4 holds nullptr in every slot.
  static CTabPtr Bar(const Ctab4& tabs, int i) { return tabs.tabs()[static_cast<size_t>(i)]; }
  static V Captions(const CTabPtr& bar) {
    V captions;
    for (const auto& tab : *bar->tabs) captions.push_back(tab.TabCaption);
    return captions;
  }
  // The top bar as the folder now stores it.
  V StoredCaptions(int i = 0) {
    // A new Ctab4 reads the folder itself, so this shows what was written even when tabs_ in
    // memory differs.
    Ctab4 fresh;
    fresh.SetFolder(Folder(kInbox));
    return Captions(Bar(fresh, i));
  }
  std::string StoredSettings() {
    return EncodeFolderSettings(GetFolderCommonSettings(Folder(kInbox)->EntryID()));
  }
  // Prints the transcript with the failure so a wrong scripted step can be traced.
  void NoFailure() { EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure() << transcript_; }

  Ctab4 tabs_;
};

TEST_F(TabManageTest, EditsReachTheBarAndTheFolderOnlyWithOk) {
  const V start = {"A", "B", "C", "D"};
  struct Case {
    const char* name;
    std::function<void(ScriptedUser&)> script;
    bool changed;
    V captions;                  // the top bar after the dialog, in memory and as stored
    const char* seen = nullptr;  // a text the person saw, when it matters
  };
  // Each case edits only the top bar and must leave the settings digits alone. After Cancel, both
  // the bar in memory and the stored bar must equal start.
  const std::vector<Case> cases = {
      {"add then OK",
       [](ScriptedUser& u) {
         u.Answer(kUpper, "Add...");
         u.Type(kRename, "txtNewCaption", " E ");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "B", "C", "D", " E "}},
      {"add then Cancel",
       [](ScriptedUser& u) {
         u.Answer(kUpper, "Add...");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "Cancel");
       },
       false, start},
      {"add with the rename window closed by its frame",
       [](ScriptedUser& u) {
         u.Answer(kUpper, "Add...");
         u.Answer(kRename, "Close");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "B", "C", "D", "New Tab"}},
      {"rename the selected row",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "select 2");
         u.Answer(kUpper, "Rename...");
         u.Type(kRename, "txtNewCaption", "Bee");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "Bee", "C", "D"}},
      {"a double click renames the row",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "dblclick 3");
         u.Type(kRename, "txtNewCaption", "Sea");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "B", "Sea", "D"}},
      {"rename with no row selected asks nothing",
       [](ScriptedUser& u) {
         u.Answer(kUpper, "Rename...");
         u.Look(kUpper);
         u.Answer(kUpper, "Cancel");
       },
       false, start, "  [OK] (default) [disabled]\n"},
      {"delete checked rows, last first",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "check 2");
         u.Type(kUpper, "", "check 4");
         u.Answer(kUpper, "Delete...");
         u.Answer(kDelete, "Yes");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "C"},
       "Do you want to remove Tab \"D, B\"?"},
      {"delete the selected row, refused",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "select 3");
         u.Answer(kUpper, "Delete...");
         u.Answer(kDelete, "No");
         u.Answer(kUpper, "Cancel");
       },
       false, start, "Do you want to remove Tab \"C\"?"},
      {"delete the selected row",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "select 3");
         u.Answer(kUpper, "Delete...");
         u.Answer(kDelete, "Yes");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "B", "D"}},
      {"merge takes the place of the first checked row",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "check 2");
         u.Type(kUpper, "", "check 3");
         u.Answer(kUpper, "Merge...");
         u.Answer(kMerge, "OK");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"A", "B C", "D"}},
      {"merge of the first and third row comes first, named as typed and trimmed",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "check 1");
         u.Type(kUpper, "", "check 3");
         u.Answer(kUpper, "Merge...");
         u.Answer(kMerge, "OK");
         u.Type(kRename, "txtNewCaption", "  AC ");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"AC", "B", "D"}},
      {"a merged tab named with the bars' separator keeps one tab and its filter",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "check 1");
         u.Type(kUpper, "", "check 2");
         u.Answer(kUpper, "Merge...");
         u.Answer(kMerge, "OK");
         u.Type(kRename, "txtNewCaption", "X|Y");
         u.Answer(kRename, "OK");
         u.Answer(kUpper, "OK");
       },
       true,
       {"XY", "C", "D"}},
      {"merge refused",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "check 1");
         u.Type(kUpper, "", "check 2");
         u.Answer(kUpper, "Merge...");
         u.Answer(kMerge, "Cancel");
         u.Answer(kUpper, "Cancel");
       },
       false, start},
      {"move down twice and up once",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "select 1");
         u.Answer(kUpper, "Move Down");
         u.Answer(kUpper, "Move Down");
         u.Type(kUpper, "", "select 4");
         u.Answer(kUpper, "Move Up");
         u.Answer(kUpper, "OK");
       },
       true,
       {"B", "C", "D", "A"}},
      {"up on the first row and down on the last do nothing",
       [](ScriptedUser& u) {
         u.Type(kUpper, "", "select 1");
         u.Answer(kUpper, "Move Up");
         u.Type(kUpper, "", "select 4");
         u.Answer(kUpper, "Move Down");
         u.Look(kUpper);
         u.Answer(kUpper, "Cancel");
       },
       false, start, "  [OK] (default) [disabled]\n"},
      {"set views refused",
       [](ScriptedUser& u) {
         u.Answer(kUpper, "Set Views...");
         u.Answer(kSetViews, "Cancel");
         u.Answer(kUpper, "Cancel");
       },
       false, start,
       "Kovelin Organizer will remove all current Tabs and set all Views of this folder as Tabs "
       "on this Tab Bar"},
      {"multi-line then Cancel",
       [](ScriptedUser& u) {
         u.Type(kUpper, "chkMultiline", "1");
         u.Answer(kUpper, "Cancel");
       },
       false, start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreStart();
    transcript_.clear();
    c.script(user_);
    // Opens the top bar with saving on; the answers queued by the script are used up by this call.
    const TabManageResult result = ShowTabManage(0, tabs_, true);
    NoFailure();
    EXPECT_EQ(result.boolChanged, c.changed);
    EXPECT_EQ(Captions(Bar(tabs_, 0)), c.captions);
    EXPECT_EQ(StoredCaptions(), c.captions);
    EXPECT_EQ(StoredSettings(), kStartSettings);
    if (c.seen != nullptr) {
      EXPECT_NE(transcript_.find(c.seen), std::string::npos) << transcript_;
    }
    // Every queued answer must have been consumed, so a step the window never asked for fails the
    // case.
    EXPECT_TRUE(user_.Unused().empty());
  }
}

// After checking and unchecking the same row, row 2 stays selected with nothing checked. Rename
// and Delete then act on the selection while Merge stays off.
TEST_F(TabManageTest, UncheckingTheLastRowLeavesRenameAndDeleteOn) {
  StoreStart();
  user_.Type(kUpper, "", "check 2");
  user_.Type(kUpper, "", "uncheck 2");
  user_.Look(kUpper);
  user_.Answer(kUpper, "Cancel");
  ShowTabManage(0, tabs_, true);
  NoFailure();
  // The window as the person last saw it: row 2 selected, no row checked.
  const std::string last = transcript_.substr(transcript_.rfind(kUpper));
  EXPECT_NE(last.find("  [Rename...]\n"), std::string::npos) << last;
  EXPECT_NE(last.find("  [Delete...]\n"), std::string::npos) << last;
  EXPECT_NE(last.find("  [Merge...] [disabled]\n"), std::string::npos) << last;
}

// Filters move with their tabs. The merged tab's filter is the two filters joined by OR with a
// trailing space, the added tab keeps kNewFilter, and C ends last with its own filter and an empty
// third field.
TEST_F(TabManageTest, FiltersFollowTheirTabsThroughAddMergeAndMove) {
  StoreStart();
  user_.Answer(kUpper, "Add...");
  user_.Answer(kRename, "OK");  // "New Tab"
  user_.Type(kUpper, "", "check 2");
  user_.Type(kUpper, "", "check 4");
  user_.Answer(kUpper, "Merge...");
  user_.Answer(kMerge, "OK");
  user_.Answer(kRename, "OK");
  user_.Type(kUpper, "", "select 4");  // A, "B D", C, New Tab: the new tab goes up one
  user_.Answer(kUpper, "Move Up");
  user_.Answer(kUpper, "OK");
  EXPECT_TRUE(ShowTabManage(0, tabs_, true).boolChanged);
  NoFailure();
  Ctab4 fresh;
  fresh.SetFolder(Folder(kInbox));
  const auto& stored = *Bar(fresh, 0)->tabs;
  ASSERT_EQ(stored.Count(), 4);
  // Item counts from 1.
  EXPECT_EQ(stored.Item(1).TabFilter, F("A"));
  EXPECT_EQ(stored.Item(2).TabCaption, "B D");
  EXPECT_EQ(stored.Item(2).TabFilter, F("B") + " OR " + F("D") + " ");
  EXPECT_EQ(stored.Item(3).TabCaption, "New Tab");
  EXPECT_EQ(stored.Item(3).TabFilter, kNewFilter);
  EXPECT_EQ(stored.Item(4), (TabDescription{"C", F("C"), ""}));
}

// Set Views on the top bar while the right bar holds the views: the views move to the top bar and
// Add turns off there. The right bar loses its views and is switched off.
TEST_F(TabManageTest, SetViewsTakesTheViewsFromTheOtherBar) {
  StoreStart();
  user_.Answer(kUpper, "Set Views...");
  user_.Answer(kSetViews, "OK");
  user_.Look(kUpper);
  user_.Answer(kUpper, "OK");
  EXPECT_TRUE(ShowTabManage(0, tabs_, true).boolChanged);
  NoFailure();
  EXPECT_NE(transcript_.find("  [Add...] [disabled]\n"), std::string::npos) << transcript_;
  EXPECT_TRUE(Bar(tabs_, 0)->Views());
  EXPECT_FALSE(Bar(tabs_, 1)->Views());
  EXPECT_EQ(Bar(tabs_, 1)->Enable(), 0);
  EXPECT_EQ(StoredCaptions(0), (V{"Messages", "Unread"}));
  // Views on the top bar (index 0); the right bar, which had them, is switched off.
  EXPECT_EQ(StoredSettings(), "110100010000");
}

TEST_F(TabManageTest, MultiLineIsStoredOnlyWhenTheOpenerAsks) {
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save);
    StoreStart();
    user_.Type(kUpper, "chkMultiline", "1");
    user_.Answer(kUpper, "OK");
    const TabManageResult result = ShowTabManage(0, tabs_, save);
    NoFailure();
    EXPECT_TRUE(result.boolChanged);
    EXPECT_TRUE(result.boolReselect);
    EXPECT_EQ(result.intMultiline, 1);
    EXPECT_EQ(StoredSettings(), save ? "111110011000" : kStartSettings);
  }
}

// Ordered transcript searches check states in sequence: Add is off on opening, and Merge is still
// off after both views are checked and before Delete. The confirmation names the views from last
// to first, and Add is back on after Yes empties the bar. Set Views on the empty bar opens no
// confirmation, and Cancel leaves the stored views unchanged.
TEST_F(TabManageTest, AViewsBarTakesNoNewTabsAndIsNeverMerged) {
  StoreStart();
  user_.Look(kRight);
  user_.Type(kRight, "", "check 1");
  user_.Type(kRight, "", "check 2");
  user_.Look(kRight);
  user_.Answer(kRight, "Delete...");
  user_.Answer(kDelete, "Yes");
  user_.Answer(kRight, "Set Views...");  // an empty list asks nothing
  user_.Answer(kRight, "Cancel");
  const TabManageResult result = ShowTabManage(1, tabs_, true);
  NoFailure();
  EXPECT_FALSE(result.boolChanged);
  // Opening: no Add on a views bar; two checked views still cannot be merged.
  const size_t opened = transcript_.find("  [Add...] [disabled]\n");
  ASSERT_NE(opened, std::string::npos) << transcript_;
  // The Unread row as shown after the second check.
  const size_t checked = transcript_.find("  > [x]   | Unread\n", opened);
  ASSERT_NE(checked, std::string::npos) << transcript_;
  EXPECT_NE(transcript_.find("  [Merge...] [disabled]\n", checked), std::string::npos);
  EXPECT_LT(transcript_.find("  [Merge...] [disabled]\n", checked), transcript_.find("-> Delete"));
  EXPECT_NE(transcript_.find("Do you want to remove Tab \"Unread, Messages\"?"), std::string::npos);
  // Deleting every view made it an ordinary bar, which takes new tabs again.
  const size_t emptied = transcript_.find("-> Yes");
  ASSERT_NE(emptied, std::string::npos);
  EXPECT_NE(transcript_.find("  [Add...]\n", emptied), std::string::npos) << transcript_;
  EXPECT_EQ(transcript_.find(kSetViews), std::string::npos);
  EXPECT_EQ(StoredCaptions(1), (V{"Messages", "Unread"}));
}

// The same deletion, confirmed with OK, stores an empty bar that is no longer a views bar.
TEST_F(TabManageTest, AViewsBarEmptiedAndConfirmedIsAnOrdinaryBar) {
  StoreStart();
  user_.Type(kRight, "", "check 1");
  user_.Type(kRight, "", "check 2");
  user_.Answer(kRight, "Delete...");
  user_.Answer(kDelete, "Yes");
  user_.Answer(kRight, "OK");
  EXPECT_TRUE(ShowTabManage(1, tabs_, true).boolChanged);
  NoFailure();
  EXPECT_FALSE(Bar(tabs_, 1)->Views());
  EXPECT_TRUE(StoredCaptions(1).empty());
  // No bar shows views any more; the right bar stays shown.
  EXPECT_EQ(StoredSettings(), "101110010000");
}

// The ampersand in each caption marks the access key that the tooltip names as Alt plus that
// letter.
TEST_F(TabManageTest, CaptionsTooltipsAndTitles) {
  frmTabManage dialog;
  struct Case {
    const forms::Control& control;
    const char* caption;
    const char* tip;
  };
  const Case cases[] = {
      {dialog.cmdAdd, "&Add...", "Adds a new Tab (Alt + A)"},
      {dialog.cmdEdit, "&Rename...", "Changes the caption of selected Tab (Alt + R)"},
      {dialog.cmdRemove, "&Delete...", "Removes selected Tab (Alt + D)"},
      {dialog.cmdMerge, "&Merge...", "Merges two or more selected Tabs into one (Alt + M)"},
      {dialog.cmdUP, "Move &Up", "Shifts selected Tab up (Alt + U)"},
      {dialog.cmdDown, "Move D&own", "Shifts selected Tab down (Alt + O)"},
      {dialog.cmdViews, "Set &Views...",
       "Sets all Views of this folder as Tabs on this Tab Bar (Alt + V)"},
      {dialog.chkScroll, "Scroll the \u201CAll\u201D Tab", ""},
      {dialog.chkMultiline, "Show Tabs in several lines", ""},
      {dialog.fraFit, "If this Tab Bar does not fit into the folder pane", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.control.Caption, c.caption);
    EXPECT_EQ(c.control.ToolTipText, c.tip);
  }
  EXPECT_EQ(dialog.LsvTab.ColumnHeaders, (V{"To Merge", "Caption"}));

  StoreStart();
  // Each position opens its own titled window, and Help then Esc closes it unchanged. This gives
  // four help calls; the first, for the upper bar, points at the views topic.
  const char* const titles[] = {"Upper", "Right", "Lower", "Left"};
  for (int16_t position = 0; position < 4; ++position) {
    const std::string title =
        std::string("Kovelin Organizer - Manage ") + titles[position] + " Tab Bar";
    user_.Answer(title, "Help");
    user_.Answer(title, "Esc");
    EXPECT_FALSE(ShowTabManage(position, tabs_, true).boolChanged);
  }
  NoFailure();
  EXPECT_NE(transcript_.find(std::string(kUpper) + "\n  Manage Upper Tab Bar\n  You can edit"),
            std::string::npos)
      << transcript_;
  EXPECT_NE(transcript_.find("  LsvTab: To Merge | Caption\n    [ ]   | A\n"), std::string::npos);
  ASSERT_EQ(Os().HtmlHelp().Calls().size(), 4u);
  EXPECT_NE(Os().HtmlHelp().Calls()[0].data.find("Create_Tabs_with_Views.htm"), std::string::npos);
}

// An unbound Ctab4 gives the dialog a null bar. Loading and OK each log error 91 with their place,
// no change is reported, and the slot stays nullptr.
TEST_F(TabManageTest, AMissingBarIsLoggedAndNothingIsWritten) {
  Ctab4 unbound;  // no folder, every slot empty
  user_.Answer(kUpper, "Add...");
  user_.Answer(kRename, "OK");
  user_.Answer(kUpper, "OK");
  EXPECT_FALSE(ShowTabManage(0, unbound, true).boolChanged);
  NoFailure();
  EXPECT_EQ(unbound.tabs()[0], nullptr);
  const std::string log = LibraryLogText();
  for (const char* point : {"FrmTabManage.Form_Load 2", "FrmTabManage.cmdOK_Click, Line:1"}) {
    EXPECT_NE(log.find(std::string("\"Object variable or With block variable not set\"\t91\t\"") +
                       point + "\""),
              std::string::npos)
        << point << "\n"
        << log;
  }
}

class TabManageOlderHostTest : public TabManageTest {
 protected:
  // Same fixture against host version 10.0.
  TabManageOlderHostTest() : TabManageTest("10.0") {}
};

// On that version Set Views is shown disabled.
TEST_F(TabManageOlderHostTest, TheOlderHostCannotSetViews) {
  StoreStart();
  user_.Answer(kUpper, "Cancel");
  ShowTabManage(0, tabs_, true);
  NoFailure();
  EXPECT_NE(transcript_.find("  [Set Views...] [disabled]\n"), std::string::npos) << transcript_;
}

}  // namespace
}  // namespace kov
