#include <gtest/gtest.h>

#include "tabbar/BrastowTabs.h"
#include "tabbar/TabBarSession.h"

namespace kov {
namespace {

const std::string kUnread = "\"urn:schemas:httpmail:read\" = 0";
const std::string kContoso =
    "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%contoso%'";

class TabCountsTest : public TabBarSession {
 protected:
  // Four bars over the Inbox (m1..m5); the Left bar's last tab is one the host cannot read.
  void OpenFourBars() {
    Open("100111110000",
         {{{"Anna", kFrom + "'%anna%'"}, {"Bruno", kFrom + "'%bruno%'"}, {"Unread", kUnread}},
          {{"Contoso", kContoso}, {"Attached", "\"urn:schemas:httpmail:hasattachment\" = 1"}},
          {{"Business", "\"urn:schemas-microsoft-com:office:office#Keywords\" LIKE '%business%'"},
           {"Same", "Same"}},
          {{"Dorn", kFrom + "'%dorn%'"}, {"Bad", "\"urn:schemas:httpmail:bogus\" = 1"}}});
  }
  void ShowCounts(bool on) {
    SetFolderValue("TabCounts", on ? "1" : "0");
    // The next click takes the option up.
    const int32_t selected = Tabs()->Strip(0).SelectedItem()->Index();
    Click(0, selected == 1 ? 2 : 1);
    Click(0, selected);
    loop_.DoEvents();  // the host's searches complete
  }
  // For every tab: select it, count what the view shows, and put the bar's selection back.
  void ExpectCountsOfWhatEachTabShows() {
    const auto counts = Tabs()->TabCounts();
    for (int16_t bar = 0; bar < 4; ++bar) {
      forms::TabStrip& strip = Tabs()->Strip(bar);
      if (!strip.Visible) {
        EXPECT_TRUE(counts[static_cast<size_t>(bar)].empty());
        continue;
      }
      ASSERT_EQ(counts[static_cast<size_t>(bar)].size(), static_cast<size_t>(strip.Tabs().Count()));
      const int32_t selected = strip.SelectedItem()->Index();
      for (int32_t tab = 1; tab <= strip.Tabs().Count(); ++tab) {
        SCOPED_TRACE("bar " + std::to_string(bar) + " tab " + std::to_string(tab));
        const int64_t count = counts[static_cast<size_t>(bar)][static_cast<size_t>(tab) - 1];
        if (Tabs()->BaseCaption(bar, tab) == "Bad") {
          EXPECT_EQ(count, -1);  // the view control would refuse it, and so does the count
          continue;
        }
        Click(bar, tab);
        EXPECT_EQ(count, static_cast<int64_t>(View()->VisibleItems().size())) << View()->Filter();
        Click(bar, selected);
      }
    }
  }
};

TEST_F(TabCountsTest, EachCountIsWhatSelectingTheTabWouldShow) {
  OpenFourBars();
  // Strip positions selected on the Top, Right, Bottom and Left bars.
  const std::array<int32_t, 4> selections[] = {{1, 1, 1, 1}, {2, 1, 1, 1}, {4, 2, 1, 1},
                                               {2, 2, 2, 2}, {3, 3, 3, 1}, {1, 2, 1, 2}};
  for (const char* view : {"Messages", "Unread"}) {
    Window()->SetCurrentView(view);
    loop_.FastForwardBy(200);
    for (const auto& selection : selections) {
      SCOPED_TRACE(std::string(view) + " " + std::to_string(selection[0]) +
                   std::to_string(selection[1]) + std::to_string(selection[2]) +
                   std::to_string(selection[3]));
      for (int16_t bar = 0; bar < 4; ++bar) Click(bar, selection[static_cast<size_t>(bar)]);
      ExpectCountsOfWhatEachTabShows();
    }
  }
  // Spelled out once: Anna and Contoso selected, in the Messages view.
  Window()->SetCurrentView("Messages");
  loop_.FastForwardBy(200);
  for (int16_t bar = 0; bar < 4; ++bar) Click(bar, bar < 2 ? 2 : 1);
  const auto counts = Tabs()->TabCounts();
  EXPECT_EQ(counts[0], (std::vector<int64_t>{2, 1, 0, 2}));  // of m1 m4 (Contoso)
  EXPECT_EQ(counts[1], (std::vector<int64_t>{2, 1, 1}));     // of m1 m3 (Anna)
  EXPECT_EQ(counts[3], (std::vector<int64_t>{1, 0, -1}));
  EXPECT_EQ(LibraryLogText().find("ShowCounts"), std::string::npos) << LibraryLogText();
}

TEST_F(TabCountsTest, CaptionsShowCountsOnlyWhenAskedAndNeverStoreThem) {
  OpenFourBars();
  const double plainWidth = Tabs()->Strip(0).Tabs().Item(2).Width();
  Click(1, 2);                                          // Contoso
  EXPECT_EQ(Strip(0), "*All | Anna | Bruno | Unread");  // off by default: as always

  ShowCounts(true);
  EXPECT_EQ(Strip(0), "*All (2) | Anna (1) | Bruno (0) | Unread (2)");
  EXPECT_EQ(Strip(1), "All (5) | *Contoso (2) | Attached (1)");
  EXPECT_EQ(Strip(3), "*All (2) | Dorn (1) | Bad");
  EXPECT_GT(Tabs()->Strip(0).Tabs().Item(2).Width(), plainWidth);  // laid out as shown
  // The counts follow the selection of the other bars.
  Click(0, 2);  // Anna
  loop_.DoEvents();
  EXPECT_EQ(Strip(1), "All (2) | *Contoso (1) | Attached (1)");
  const auto stored = GetMySettings(Folder("\\\\Mailbox\\Inbox"), 0);
  EXPECT_EQ(stored->tabs->Item(1).TabCaption, "Anna");

  // A selected tab the host cannot read leaves every other tab without a count, not a wrong one.
  Click(3, 3);
  loop_.DoEvents();
  EXPECT_EQ(Strip(1), "All | *Contoso | Attached");
  Click(3, 1);

  ShowCounts(false);
  EXPECT_EQ(Strip(0), "All | *Anna | Bruno | Unread");
  EXPECT_EQ(Tabs()->Strip(0).Tabs().Item(2).Width(), plainWidth);
}

TEST_F(TabCountsTest, AViewsBarCountsWhatEachViewWouldShow) {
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
  for (int32_t top : {1, 2}) {
    for (int32_t right : {1, 2}) {
      SCOPED_TRACE(std::to_string(top) + std::to_string(right));
      Click(0, top);
      Click(1, right);
      ExpectCountsOfWhatEachTabShows();
    }
  }
  Click(0, 2);
  Click(1, 1);
  EXPECT_EQ(Tabs()->TabCounts()[1], (std::vector<int64_t>{2, 1}));  // Messages, Unread of Anna
}

TEST_F(TabCountsTest, ACompletedTasksViewCountsOnlyTheCompletedTasks) {
  Prepare();
  Data("\\\\Mailbox\\Tasks")
      .views.push_back({"Completed Tasks", outlook::MakeViewXml("Completed Tasks", 3, "")});
  StartWithoutPrompts();
  auto tasks = Folder("\\\\Mailbox\\Tasks");
  CTab filters;
  filters.SetEnable(1);
  filters.AddNewTab({"Report", "\"urn:schemas:httpmail:subject\" LIKE '%report%'", ""});
  SaveMySettings(tasks, filters, 0);
  CTab views;
  views.SetEnable(1);
  views.LetViews(true, tasks);
  SaveMySettings(tasks, views, 1);
  SetFolderValue(tasks->EntryID(), "111110010000");
  Window()->SetCurrentFolder(tasks);
  loop_.FastForwardBy(200);
  ExpectCountsOfWhatEachTabShows();
  const auto counts = Tabs()->TabCounts()[1];
  ASSERT_EQ(Strip(1), "*Simple List | Completed Tasks");
  EXPECT_EQ(counts, (std::vector<int64_t>{3, 2}));  // t1 t2 t3; t1 t3
}

}  // namespace
}  // namespace kov
