#include "tabbar/BrastowTabs.h"

#include <gtest/gtest.h>

#include "outlook/StandInViewControl.h"
#include "tabbar/TabBarSession.h"

namespace kov {
namespace {

class BrastowTabsTest : public TabBarSession {};

TEST_F(BrastowTabsTest, StripsShowTheBarsAndTheSavedSelection) {
  // Top: two tabs; Right: none; Bottom: hidden; Left: none.
  Open("100110100000", {{{"Anna", kFrom + "'%anna%'"}, {"Bruno", kFrom + "'%bruno%'"}}});
  ASSERT_TRUE(Tabs());
  EXPECT_EQ(Strip(0), "*All | Anna | Bruno");
  EXPECT_EQ(Strip(1), "*All");
  EXPECT_EQ(Strip(2), "hidden");
  EXPECT_EQ(Strip(3), "*All");
  EXPECT_EQ(Tabs()->Strip(0).Tabs().Item(2).ToolTipText, "Anna");
  // With SaveLastClick on, every click stores the selection in the bar's header.
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID(), "100110110000");
  outlook_->Quit();
  Open("100110110000", {{{"Anna", kFrom + "'%anna%'"}, {"Bruno", kFrom + "'%bruno%'"}}});
  Click(0, 3);
  EXPECT_EQ(GetMySettings(Folder("\\\\Mailbox\\Inbox"), 0)->Index, 3);
}

TEST_F(BrastowTabsTest, SavedIndexesOutOfRangeSelectTheFirstTab) {
  struct Case {
    const char* header;
    const char* strip;
  };
  const Case cases[] = {{"10", "*All | A | B"}, {"13", "All | A | *B"}, {"14", "*All | A | B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    Prepare();
    StartWithoutPrompts();
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    CTab bar;
    bar.AddNewTab({"A", kFrom + "'%anna%'", ""});
    bar.AddNewTab({"B", kFrom + "'%bruno%'", ""});
    bar.SetEnable(1);
    bar.Index = static_cast<int16_t>(c.header[1] - '0');
    SaveMySettings(inbox, bar, 0);
    SetFolderValue(inbox->EntryID(), "100100000000");
    Window()->SetCurrentFolder(inbox);
    EXPECT_EQ(Strip(0), c.strip);
    outlook_->Quit();
  }
}

TEST_F(BrastowTabsTest, SelectingTabsComposesTheFilter) {
  Open(
      "100100110000",
      {{{"Anna", kFrom + "'%anna%'"}, {"Read", "\"urn:schemas:httpmail:read\" = 1"}},
       {},
       {},
       {{"Contoso", "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%contoso%'"}}});
  EXPECT_EQ(View()->Filter(), kNoRestriction);  // every bar on "All"
  EXPECT_EQ(Items(), "m1 m2 m3 m4 m5 ");
  Click(0, 3);  // Read
  Click(3, 2);  // Contoso
  const std::string expected = kTabsMarker + "(\"urn:schemas:httpmail:read\" = 1) AND " +
                               "(\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE "
                               "'%contoso%'))";
  EXPECT_EQ(View()->Filter(), expected);
  EXPECT_EQ(Items(), "");  // m1 and m4 are from Contoso but unread
  Click(0, 2);             // Anna instead: the tabs part is replaced, never stacked
  EXPECT_EQ(View()->Filter(), kTabsMarker + "(" + kFrom + "'%anna%') AND " +
                                  "(\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE "
                                  "'%contoso%'))");
  EXPECT_EQ(Items(), "m1 ");
  EXPECT_TRUE(Tabs()->PicAll(1).Visible);
  Tabs()->PicAll(1).PerformClick();  // show all
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_TRUE(Tabs()->PicAll(0).Visible);
  EXPECT_EQ(state_.SelectedTabs[3], 1);
}

TEST_F(BrastowTabsTest, AllTabsOnAllWriteTheGuardOnBothHosts) {
  for (const char* version : {"10.0", "11.0"}) {
    SCOPED_TRACE(version);
    Open("100100010000", {{{"Anna", kFrom + "'%anna%'"}}}, version);
    Click(0, 2);
    Click(0, 1);
    EXPECT_EQ(View()->Filter(), kNoRestriction);
    EXPECT_EQ(Items(), "m1 m2 m3 m4 m5 ");
    outlook_->Quit();
  }
}

TEST_F(BrastowTabsTest, AnEmptyViewsBarShowsNoTab) {
  Open("111010000000", {});  // the Right bar shows views but has none stored
  EXPECT_EQ(Strip(1), "");
  EXPECT_EQ(View()->Filter(), kNoRestriction);
}

TEST_F(BrastowTabsTest, AViewsOwnFilterStaysInFrontOfTheTabs) {
  const std::string unread = "\"urn:schemas:httpmail:read\" = 0";
  const std::string anna = "(" + kFrom + "'%anna%'))";
  Open("100100010000", {{{"Anna", kFrom + "'%anna%'"}}});
  Window()->SetCurrentView("Unread");  // with the host's own view menu
  loop_.FastForwardBy(200);            // the view switch re-applies the tabs
  EXPECT_EQ(View()->Filter(), unread);
  EXPECT_EQ(Items(), "m1 m4 ");
  Click(0, 2);
  EXPECT_EQ(View()->Filter(), "(" + unread + ")" + kTabsAndMarker + anna);
  EXPECT_EQ(Items(), "m1 ");
  // Back to a view without a filter: the tab stays, the unread restriction goes.
  Window()->SetCurrentView("Messages");
  loop_.FastForwardBy(200);
  EXPECT_EQ(View()->Filter(), kTabsMarker + anna);
  EXPECT_EQ(Items(), "m1 m3 ");
  Window()->SetCurrentView("Unread");
  loop_.FastForwardBy(200);
  EXPECT_EQ(View()->Filter(), "(" + unread + ")" + kTabsAndMarker + anna);
  Click(0, 1);
  EXPECT_EQ(View()->Filter(), unread);
}

TEST_F(BrastowTabsTest, ClickingTheSelectedTabRightAfterAViewSwitchAppliesTheTabsAtOnce) {
  const std::string unread = "\"urn:schemas:httpmail:read\" = 0";
  const std::string anna = "(" + kFrom + "'%anna%'))";
  Open("100100010000", {{{"Anna", kFrom + "'%anna%'"}}});
  Click(0, 2);
  // The host's menu switches the view and puts the view's own filter in; before the bars' timer
  // puts the tabs back, the person clicks the tab they see selected.
  Window()->SetCurrentView("Unread");
  EXPECT_EQ(View()->Filter(), unread);
  Tabs()->Strip(0).ClickTab(2);
  EXPECT_EQ(View()->Filter(), "(" + unread + ")" + kTabsAndMarker + anna);
  EXPECT_EQ(Items(), "m1 ");
  loop_.FastForwardBy(200);
  EXPECT_EQ(View()->Filter(), "(" + unread + ")" + kTabsAndMarker + anna);
}

TEST_F(BrastowTabsTest, AViewsOwnFilterIsOneConditionBeforeTheTabs) {
  // A view whose own filter has a top-level OR: without parentheses the tabs part would become
  // one of its alternatives and every item would show.
  const std::string either =
      "\"urn:schemas:httpmail:read\" = 0 OR \"urn:schemas:httpmail:read\" = 1";
  const std::string anna = "(" + kFrom + "'%anna%'))";
  Open("100100010000", {{{"Anna", kFrom + "'%anna%'"}}});
  Data("\\\\Mailbox\\Inbox").views.push_back({"Either", outlook::MakeViewXml("Either", 0, either)});
  Window()->SetCurrentView("Either");
  loop_.FastForwardBy(200);
  for (int round = 0; round < 2; ++round) {  // cut and combined again, nothing stacks
    Click(0, 2);
    EXPECT_EQ(View()->Filter(), "(" + either + ")" + kTabsAndMarker + anna);
    EXPECT_EQ(Items(), "m1 m3 ");
    Click(0, 1);
    EXPECT_EQ(View()->Filter(), either);
    EXPECT_EQ(Items(), "m1 m2 m3 m4 m5 ");
  }
  // The own part comes back as it was, also from a filter combined before the parentheses came;
  // a pair that encloses the whole own part is the only one taken off.
  const std::pair<std::string, std::string> cases[] = {
      {"(" + either + ")" + kTabsAndMarker + anna, either},
      {either + kTabsAndMarker + anna, either},
      {"(a) OR (b = ')(')" + kTabsAndMarker + anna, "(a) OR (b = ')(')"},
      {"((a) OR (b = ')('))" + kTabsAndMarker + anna, "(a) OR (b = ')(')"},
      {kTabsMarker + anna, ""},
      {either, either},
  };
  for (const auto& [filter, own] : cases) EXPECT_EQ(ViewOwnPart(filter), own) << filter;
}

TEST_F(BrastowTabsTest, TabsWithoutARealFilterAddNothingAndARejectedFilterKeepsTheOld) {
  Open("100100010000",
       {{{"Same", "Same"},
         {"Empty", ""},
         {"Bad", "\"urn:schemas:httpmail:bogus\" = 1"},
         {"Open", "(\"urn:schemas:httpmail:subject\" = 'a'"},
         {"Deep", std::string(100000, '(') + "\"urn:schemas:httpmail:subject\" = 'a'" +
                      std::string(100000, ')')}}});
  Click(0, 2);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  Click(0, 3);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_EQ(LibraryLogText().find("ApplyTabSelection"), std::string::npos) << LibraryLogText();
  // The control refuses: the previous filter stays and the refusal is logged with the tabs
  // filter.
  Click(0, 4);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  // The person sees the note the control shows for a filter it cannot read, until the next tab.
  const auto control = dynamic_pointer_cast<outlook::StandInViewControl>(View());
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Notice().rfind(
                "The filter is not valid: unknown property \"urn:schemas:httpmail:bogus\"", 0),
            0u)
      << control->Notice();
  EXPECT_NE(
      LibraryLogText().find(
          "BrastowTabs.ApplyTabSelection, Line:11,Filter:(\"urn:schemas:httpmail:bogus\" = 1)"),
      std::string::npos)
      << LibraryLogText();
  Click(0, 5);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_NE(LibraryLogText().find("Line:11,Filter:((\"urn:schemas:httpmail:subject\" = 'a')"),
            std::string::npos)
      << LibraryLogText();
  // Nested far beyond what the control reads: refused like any other filter it cannot read.
  Click(0, 6);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_NE(control->Notice().find("nested deeper than 100 levels"), std::string::npos);
  Click(0, 1);
  EXPECT_EQ(control->Notice(), "");
  EXPECT_NE(LibraryLogText().find("Line:11,Filter:(((((("), std::string::npos);
}

TEST_F(BrastowTabsTest, CompletedTasksViewsGetTheClause) {
  Prepare();
  Data("\\\\Mailbox\\Tasks")
      .views.push_back({"Completed Tasks", outlook::MakeViewXml("Completed Tasks", 3, "")});
  outlook_->Start(true);
  SetFolderValue("AllFolders", "0");
  auto tasks = Folder("\\\\Mailbox\\Tasks");
  SetFolderValue(tasks->EntryID(), "100100010000");
  Window()->SetCurrentFolder(tasks);
  Window()->SetCurrentView("Completed Tasks");
  loop_.FastForwardBy(200);
  EXPECT_EQ(View()->Filter(), kCompletedTasks);
  EXPECT_EQ(Items(), "t1 t3 ");
  // Leaving the view leaves its clause behind.
  Window()->SetCurrentView("Simple List");
  loop_.FastForwardBy(200);
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_EQ(Items(), "t1 t2 t3 ");
}

TEST_F(BrastowTabsTest, TheViewsBarSwitchesViewsAndAddsNoTerm) {
  // Bar 1 (Right) shows the folder's views.
  OpenWithViewsBar(1, "111010010000");
  EXPECT_EQ(Strip(1), "*Messages | Unread");
  int switches = 0;
  Window()->ViewSwitch.Connect([&] { ++switches; });
  Click(1, 2);
  EXPECT_EQ(Window()->CurrentView(), "Unread");
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(View()->Filter(), "\"urn:schemas:httpmail:read\" = 0");  // the view's own filter only
  loop_.FastForwardBy(200);
  EXPECT_EQ(switches, 1);
  // A switch made with the host's own menu selects the views bar's tab 100 ms later.
  Window()->SetCurrentView("Messages");
  EXPECT_EQ(Strip(1), "Messages | *Unread");
  loop_.FastForwardBy(150);
  EXPECT_EQ(Strip(1), "*Messages | Unread");
}

// The Inbox with its views on the Right bar and a filter bar with the tab "Anna" on Top.
class ViewsAndFiltersTest : public BrastowTabsTest {
 protected:
  void SetUp() override {
    BrastowTabsTest::SetUp();
    Prepare();
    StartWithoutPrompts();
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    CTab filters;
    filters.SetEnable(1);
    filters.AddNewTab({"Anna", kFrom + "'%anna%'", ""});
    SaveMySettings(inbox, filters, 0);
    CTab views;
    views.SetEnable(1);
    views.LetViews(true, inbox);
    SaveMySettings(inbox, views, 1);
    SetFolderValue(inbox->EntryID(), "111110010000");
    Window()->SetCurrentFolder(inbox);
    loop_.FastForwardBy(200);
  }
  const std::string unread_ = "\"urn:schemas:httpmail:read\" = 0";
  const std::string anna_ = "(" + kFrom + "'%anna%'))";
};

TEST_F(ViewsAndFiltersTest, ASwitchBackToTheSelectedViewsTabStillAppliesTheTabs) {
  Click(1, 2);  // Unread
  Click(0, 2);  // Anna
  EXPECT_EQ(View()->Filter(), "(" + unread_ + ")" + kTabsAndMarker + anna_);
  // Away and back with the host's menu before the timer ticks: it finds the tab of "Unread"
  // already selected, so no click comes from the strip.
  Window()->SetCurrentView("Messages");
  Window()->SetCurrentView("Unread");
  EXPECT_EQ(View()->Filter(), unread_);
  loop_.FastForwardBy(200);
  EXPECT_EQ(Strip(1), "Messages | *Unread");
  EXPECT_EQ(View()->Filter(), "(" + unread_ + ")" + kTabsAndMarker + anna_);
  EXPECT_EQ(Items(), "m1 ");
}

TEST_F(ViewsAndFiltersTest, AViewsTabWhoseViewIsGoneLeavesTheViewAndAppliesTheTabs) {
  Data("\\\\Mailbox\\Inbox").views.pop_back();  // "Unread" is deleted behind the bar's back
  Click(0, 2);                                  // Anna
  Click(1, 2);                                  // Unread
  EXPECT_EQ(Window()->CurrentView(), "Messages");
  EXPECT_EQ(View()->Filter(), kTabsMarker + anna_);
  EXPECT_EQ(Items(), "m1 m3 ");
  Click(0, 1);  // All
  EXPECT_EQ(View()->Filter(), kNoRestriction);
  EXPECT_EQ(LibraryLogText().find("ApplyTabSelection"), std::string::npos) << LibraryLogText();
}

// A views bar with no views stored shows a strip without tabs: it takes no row or column of
// tabs from the view, and where the strip's size is left to the fitting (a Right strip, a
// multi-row Bottom strip) a second fitting finds nothing to change.
TEST_F(BrastowTabsTest, AnEmptyStripTakesNoRowOrColumn) {
  struct Case {
    const char* settings;
    int position;
    std::array<int16_t, 4> area;
    double thickness;  // the strip's height (Bottom) or width (Right)
    bool stable;
  };
  const Case cases[] = {
      {"111010000000", 1, {8, 4, 392, 284}, 0, true},            // Right
      {"112001000010", 2, {8, 4, 388, 292}, 0, true},            // Bottom, multi-row
      {"112001000000", 2, {8, 4, 388, 286}, 460.0 / 15, false},  // Bottom, one row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    Open(c.settings, {});
    auto tabs = Tabs();
    forms::TabStrip& strip = tabs->Strip(c.position);
    ASSERT_TRUE(strip.Visible);
    ASSERT_EQ(strip.Tabs().Count(), 0);
    tabs->Resize(400, 300);
    EXPECT_EQ(tabs->ViewArea(), c.area);
    EXPECT_DOUBLE_EQ(c.position == 1 ? strip.Width : strip.Height, c.thickness);
    if (c.stable) {
      EXPECT_FALSE(c.position == 1 ? tabs->ResizeSideTabV(1) : tabs->ResizeSideTabH(2));
    }
    outlook_->Quit();
  }
}

TEST_F(BrastowTabsTest, LayoutAroundTheView) {
  struct Case {
    const char* settings;
    const char* area;
  };
  // Only the Right strip: it anchors the buttons, one above the other at the top.
  Open("100010000000", {});
  auto tabs = Tabs();
  EXPECT_EQ(tabs->Strip(1).Top, 32);
  EXPECT_EQ(tabs->PicAll(0).Top, 0);
  EXPECT_EQ(tabs->PicMNU().Top, tabs->PicAll(0).Top + 16);
  EXPECT_EQ(tabs->PicMNU().Left, tabs->PicAll(0).Left);
  outlook_->Quit();
  // No visible strip: the buttons hide and the view takes the room less the margins.
  Open("100000000000", {});
  tabs = Tabs();
  tabs->Resize(5, 5);
  EXPECT_FALSE(tabs->PicAll(0).Visible);
  EXPECT_FALSE(tabs->PicAll(1).Visible);
  EXPECT_FALSE(tabs->PicMNU().Visible);
  EXPECT_EQ(tabs->ViewArea(), (std::array<int16_t, 4>{8, 4, -7, -11}));
  auto dv = Window()->Page()->GetElementById("DV")->Style();
  EXPECT_EQ(dv->Get("left"), "4px");
  EXPECT_EQ(dv->Get("top"), "0px");
  EXPECT_EQ(dv->Get("width"), "7px");  // negative sizes are raised to 0 before the margin
  EXPECT_EQ(dv->Get("height"), "7px");
  outlook_->Quit();
  // A Top strip that the view width leaves negative gets width 0.
  Open("100100000000", {});
  Tabs()->Resize(10, 300);
  EXPECT_EQ(Tabs()->Strip(0).Width, 0);
}

TEST_F(BrastowTabsTest, TheViewElementIsPlacedWithinItsBounds) {
  Open("100100000000", {});
  Tabs()->SetViewArea(2, 100, -5, 300);
  Tabs()->SetHTML();
  auto dv = Window()->Page()->GetElementById("DV")->Style();
  EXPECT_EQ(dv->Get("left"), "0px");
  EXPECT_EQ(dv->Get("top"), "96px");
  EXPECT_EQ(dv->Get("width"), "7px");
  EXPECT_EQ(dv->Get("height"), "307px");
}

TEST_F(BrastowTabsTest, ATwoRowBottomStripIsSizedThenLeftAlone) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 8; ++i) many.push_back({"Tab number " + std::to_string(i), kFrom + "'%x%'"});
  Open("100001010010", {{}, {}, many});
  auto tabs = Tabs();
  tabs->Resize(400, 300);
  forms::TabStrip& bottom = tabs->Strip(2);
  EXPECT_EQ(bottom.Lines(), 2);
  // 2 rows: 55 px, then trimmed by the page area above 2 px; a second call changes nothing.
  EXPECT_EQ(bottom.Height, 55 - (55 - 44 - 4) + 2);
  EXPECT_FALSE(tabs->ResizeSideTabH(2));
}

TEST_F(BrastowTabsTest, APageLeftOnByAKilledHostLoadsBeforeTheAddinWithoutHarm) {
  // The host was killed while the Inbox showed the add-in's page, so the folder still has it;
  // the next start shows that page before the add-in is connected and any wrapper exists.
  Prepare();
  outlook::FolderData& inbox = Data("\\\\Mailbox\\Inbox");
  inbox.webViewOn = true;
  inbox.webViewUrl = "file:" + AddinFolder() + "/KovelinOrganizer.html";
  SetFolderValue(Folder("\\\\Mailbox\\Inbox")->EntryID(), "100100000000");
  outlook_->Start(true);
  loop_.FastForwardBy(200);
  // The add-in came up and reloads the folder, so the control in the page works.
  Window()->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  ASSERT_TRUE(Tabs());
  EXPECT_EQ(Strip(0), "*All");
}

}  // namespace
}  // namespace kov
