/*
 * Tests CTab, a bar that holds an ordered list of tabs, each with a caption and a filter. Captions
 * renders a bar as "caption=filter" pairs. BarOf builds a bar whose filters are the captions
 * prefixed with "f", so the expected strings show both fields of every tab.
 */
#include "model/CTab.h"

#include <gtest/gtest.h>

#include "base/ComError.h"
#include "model/FolderTabStore.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

std::string Captions(const CTab& bar) {
  std::string text;
  for (const auto& tab : *bar.tabs) text += tab.TabCaption + "=" + tab.TabFilter + " ";
  return text;
}

CTab BarOf(std::initializer_list<const char*> captions) {
  CTab bar;
  for (const char* caption : captions) bar.AddNewTab({caption, std::string("f") + caption, ""});
  return bar;
}

TEST(CTab, ChangeTabPutsTheTabAtItsPosition) {
  struct Case {
    std::initializer_list<const char*> before;
    int16_t index;
    const char* after;
  };
  const Case cases[] = {
      {{"A"}, 1, "N=fN "},
      {{"A", "B", "C"}, 1, "N=fN B=fB C=fC "},
      {{"A", "B", "C"}, 2, "A=fA N=fN C=fC "},
      {{"A", "B", "C"}, 3, "A=fA B=fB N=fN "},
  };
  for (const auto& c : cases) {
    CTab bar = BarOf(c.before);
    // ChangeTab replaces the tab at a 1-based position in place, and the other tabs keep their
    // order.
    bar.ChangeTab(c.index, {"N", "fN", ""});
    EXPECT_EQ(Captions(bar), c.after) << c.index;
  }
  CTab bar = BarOf({"A"});
  // Positions 0 and one past the count both throw ComError rather than appending.
  EXPECT_THROW(bar.ChangeTab(2, {"N", "fN", ""}), ComError);
  EXPECT_THROW(bar.ChangeTab(0, {"N", "fN", ""}), ComError);
}

TEST(CTab, TheSeparatorNeverEntersABar) {
  // Whatever door a tab comes through (rename, filter edit, context menu, views, import), a "|"
  // would split it when stored and shift every later tab onto the wrong filter.
  CTab bar;
  bar.AddNewTab({"Sales|EU", "\"urn:schemas:httpmail:subject\" LIKE '%a|b%'", ""});
  bar.AddNewTab({"Other", "f", ""});
  bar.ChangeTab(2, {"Ot|her", "g|", ""});
  // Every "|" is dropped rather than replaced, including the ones inside the quoted filter text.
  EXPECT_EQ(Captions(bar), "SalesEU=\"urn:schemas:httpmail:subject\" LIKE '%ab%' Other=g ");
  const SerializedBar stored = SerializeBar(bar);
  // With the separator gone, joining the bars on "|" gives exactly one field per tab.
  EXPECT_EQ(stored.captions, "SalesEU|Other");
  EXPECT_EQ(stored.filters, "\"urn:schemas:httpmail:subject\" LIKE '%ab%'|g");
}

TEST(CTab, StartsEmptyHiddenAndNotAViewsBar) {
  CTab bar;
  EXPECT_EQ(bar.Index, 0);
  EXPECT_EQ(bar.Enable(), 0);
  EXPECT_FALSE(bar.Views());
  EXPECT_EQ(bar.tabs->Count(), 0);
  bar = BarOf({"A", "B"});
  // RemoveTabs empties a bar that already holds tabs, not just a new one.
  bar.RemoveTabs();
  EXPECT_EQ(bar.tabs->Count(), 0);
}

class CTabViewsTest : public testing::AddinSession {};

TEST_F(CTabViewsTest, LetViewsFillsOrEmptiesTheBar) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  // As the expected captions show, the Inbox already has the views Messages and Unread; these
  // copies add two more after them.
  inbox->Views()->Item("Messages")->Copy("Last Seven Days", 0);
  inbox->Views()->Item("Messages")->Copy("Mine|Old", 0);  // a view name with the separator
  CTab bar = BarOf({"A"});
  // Turning views on replaces the bar's own tab "A" with one tab per view, with caption and filter
  // both set to the view name minus any "|". Turning them off leaves the bar empty, not restored.
  bar.LetViews(true, inbox);
  EXPECT_TRUE(bar.Views());
  EXPECT_EQ(Captions(bar),
            "Messages=Messages Unread=Unread Last Seven Days=Last Seven Days MineOld=MineOld ");
  bar.LetViews(false, inbox);
  EXPECT_FALSE(bar.Views());
  EXPECT_EQ(bar.tabs->Count(), 0);
}

}  // namespace
}  // namespace kov
