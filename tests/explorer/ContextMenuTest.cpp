/*
 * Exercises the item context menu in a launched session with Inbox and Sent Items enabled. Enter
 * opens a folder with a selection and returns the menu as text. Pick runs a button by its tag, and
 * Tabs reads back a tab bar through GetMySettings. The tests check when the Create Tab submenu
 * appears, how picked senders or recipients become a tab caption and filter, and that the folder
 * is reloaded after the click.
 */
#include <gtest/gtest.h>

#include "explorer/ConnectedSession.h"
#include "model/FolderTabStore.h"
#include "outlook/StandInCommandBars.h"

namespace kov {
namespace {

class ContextMenuTest : public testing::ConnectedSession {
 protected:
  void SetUp() override {
    Launch();
    // "11" switches the command on, while "10" hides it, as TheCommandFollowsItsSwitch shows.
    SetFolderValue("AllFolders", "11");
    Enable("\\\\Mailbox\\Inbox");
    Enable("\\\\Mailbox\\Sent Items");
  }
  std::string Enter(const std::string& path, std::vector<int32_t> selected) {
    Window()->SetCurrentFolder(Folder(path));
    Window()->Select(selected);
    return outlook_->ShowItemContextMenu(Window());
  }
  void Pick(const std::string& tag) {
    auto button = Window()->Bars()->Item("Context Menu")->FindControl(host::msoControlButton, tag);
    ASSERT_TRUE(button) << tag;
    dynamic_pointer_cast<outlook::StandInControl>(button)->Execute();
  }
  std::string Tabs(const std::string& path, int16_t position) {
    std::string text;
    // Positions as the tests use them: 0 upper, 1 right, 2 lower, 3 left.
    auto bar = GetMySettings(Folder(path), position);
    for (const auto& tab : *bar->tabs) text += tab.TabCaption + " = " + tab.TabFilter + "\n";
    return text;
  }
};

// Each name is placed between kFrom and kEmail and closed with %', so it matches either the sender
// name or the e-mail property.
const std::string kFrom = "\"urn:schemas:httpmail:fromname\" LIKE '%";
const std::string kEmail = "%' OR \"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%";

TEST_F(ContextMenuTest, TheSubMenuNamesSendersOrRecipients) {
  EXPECT_EQ(Enter("\\\\Mailbox\\Inbox", {1}),
            "Context Menu:\n  [Create &Tab by Sender]\n    [On &Left Tab Bar]\n    [On &Upper Tab "
            "Bar]\n    [On &Right Tab Bar]\n    [On Lo&wer Tab Bar]\n");
  // Added once: the next update finds it.
  EXPECT_EQ(Enter("\\\\Mailbox\\Inbox", {1}).find("Create &Tab by Sender"),
            Enter("\\\\Mailbox\\Inbox", {1}).rfind("Create &Tab by Sender"));
  EXPECT_NE(Enter("\\\\Mailbox\\Sent Items", {1}).find("[Create &Tab by Recipient]"),
            std::string::npos);
  // Not in a disabled or non-mail folder, nor with the command switched off.
  Enable("\\\\Mailbox\\Tasks");
  // Tasks is enabled but holds no mail, so no submenu appears; Drafts is not enabled and nothing
  // is selected.
  EXPECT_EQ(Enter("\\\\Mailbox\\Tasks", {1}), "Context Menu:\n");
  EXPECT_EQ(Enter("\\\\Mailbox\\Drafts", {}), "Context Menu:\n");
  EXPECT_EQ(Enter("\\\\Mailbox\\Inbox", {1}).find("[Create &Tab by Recipient]"), std::string::npos);
}

TEST_F(ContextMenuTest, TheCommandFollowsItsSwitch) {
  SetFolderValue("AllFolders", "10");
  EXPECT_EQ(Enter("\\\\Mailbox\\Inbox", {1}), "Context Menu:\n");
}

TEST_F(ContextMenuTest, AddFilterBuildsTheTabFromTheSelectionAndReloadsTheFolder) {
  Enter("\\\\Mailbox\\Inbox", {1, 2});
  std::vector<std::string> switches;
  Window()->BeforeFolderSwitch.Connect(
      [&](host::FolderPtr folder, bool&) { switches.push_back(folder->Name()); });
  Pick("On Upper Tab Bar");
  // Names are joined by spaces for the caption. Each name's clause is bracketed, and the clauses
  // are joined by OR.
  EXPECT_EQ(Tabs("\\\\Mailbox\\Inbox", 0), "Anna Berger Bruno Conrad = (" + kFrom + "Anna Berger" +
                                               kEmail + "Anna Berger%') OR  (" + kFrom +
                                               "Bruno Conrad" + kEmail + "Bruno Conrad%')\n");
  // Only the fourth character changes, from 100000010101 to 100100010101.
  EXPECT_EQ(FolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID()), "100100010101");  // upper bar on
  // The folder is loaded again, away and back, once the menu's click has returned.
  EXPECT_TRUE(switches.empty());
  // The reload runs from the loop, so it shows only after time passes: away to Mailbox, then back
  // to Inbox.
  loop_.FastForwardBy(100);
  EXPECT_EQ(switches, (std::vector<std::string>{"Mailbox", "Inbox"}));
  EXPECT_EQ(Window()->CurrentFolder()->Name(), "Inbox");
}

TEST_F(ContextMenuTest, ValuesAreCutCleanedAndEmptyOnesSkipped) {
  auto& inbox = Data("\\\\Mailbox\\Inbox");
  // 120 characters are cut to 100.
  inbox.items[0]->Set(outlook::Prop::SenderName, Variant(std::string(120, 'x')));
  // In the caption the quote and the bar are dropped; in the filter the quote is doubled and the
  // bar becomes %.
  inbox.items[1]->Set(outlook::Prop::SenderName, Variant(std::string("O'Brien|Ltd")));
  // An empty sender adds nothing to the caption or the filter.
  inbox.items[2]->Set(outlook::Prop::SenderName, Variant(std::string("")));
  Enter("\\\\Mailbox\\Inbox", {1, 2, 3});
  Pick("On Left Tab Bar");
  const std::string x100(100, 'x');
  EXPECT_EQ(Tabs("\\\\Mailbox\\Inbox", 3), x100 + " OBrienLtd = (" + kFrom + x100 + kEmail + x100 +
                                               "%') OR  (" + kFrom + "O''Brien%Ltd" + kEmail +
                                               "O''Brien%Ltd%')\n");
  // The tab shows the mails it was made from ("%" where the "|" was also meets "O'Brien Ltd").
  const CTabPtr left = GetMySettings(Folder("\\\\Mailbox\\Inbox"), 3);
  EXPECT_EQ(SelectedSubjects("\\\\Mailbox\\Inbox", left->tabs->Item(1).TabFilter),
            (std::vector<std::string>{"m1", "m2", "m5"}));
  // Only empty senders: no tab at all.
  Enter("\\\\Mailbox\\Inbox", {3});
  Pick("On Right Tab Bar");
  EXPECT_EQ(Tabs("\\\\Mailbox\\Inbox", 1), "");
}

TEST_F(ContextMenuTest, SentItemsUseTheRecipientsAndViewsBarsTakeNothing) {
  Enter("\\\\Mailbox\\Sent Items", {1});
  Pick("On Lower Tab Bar");
  // Sent mail matches the name in the To or Cc display fields instead of the sender.
  EXPECT_EQ(Tabs("\\\\Mailbox\\Sent Items", 2),
            "Anna Berger = (\"urn:schemas:httpmail:displayto\" LIKE '%Anna Berger%' OR "
            "\"urn:schemas:httpmail:displaycc\" LIKE '%Anna Berger%')\n");
  // A views bar gets no tab.
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID(), "112111110101");
  Enter("\\\\Mailbox\\Inbox", {1});
  Pick("On Lower Tab Bar");
  // Position 2 stays empty after picking the lower bar.
  EXPECT_EQ(Tabs("\\\\Mailbox\\Inbox", 2), "");
}

}  // namespace
}  // namespace kov
