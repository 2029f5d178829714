// The tab counts as the host answers them: background searches whose completions arrive from
// the message loop, stopped when a click makes them stale, never more than 100 at once, and
// asked for again once after the folder's items change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "outlook/ItemChanges.h"
#include "tabbar/BrastowTabs.h"
#include "tabbar/TabBarSession.h"

namespace kov {
namespace {

class CountSearchesTest : public TabBarSession {
 protected:
  // Two bars over the Inbox (m1..m5: Anna Berger twice, Bruno Conrad, Élise Dorn, O'Brien Ltd),
  // counts shown.
  void OpenTwoBars() {
    Open("100110000000", {{{"Anna", kFrom + "'%anna%'"}, {"Bruno", kFrom + "'%bruno%'"}},
                          {{"Unread", "\"urn:schemas:httpmail:read\" = 0"}}});
    SetFolderValue("TabCounts", "1");
    Listen();
  }
  // Counts what the host tells every listener, as the add-in hears it.
  void Listen() {
    auto& app = *outlook_->Application();
    app.AdvancedSearchComplete.Connect([this](const host::SearchPtr& search) {
      ++completed_;
      mostRunning_ = std::max(mostRunning_, outlook_->Application()->RunningSearches());
      (void)search;
    });
    app.AdvancedSearchStopped.Connect(
        [this](const host::SearchPtr& search) { stopped_.push_back(search); });
  }
  size_t Running() const { return outlook_->Application()->RunningSearches(); }

  int completed_ = 0;
  size_t mostRunning_ = 0;
  std::vector<host::SearchPtr> stopped_;
};

TEST_F(CountSearchesTest, CaptionsTakeTheCountsWhenTheSearchesComplete) {
  OpenTwoBars();
  Click(0, 2);  // Anna
  // Each tab whose filter restricts has a search of its own, still running: the captions wait.
  EXPECT_EQ(Running(), 4u);  // Anna, Bruno; Unread, Unread of Anna ("All" needs none)
  EXPECT_EQ(Strip(0), "All | *Anna | Bruno");
  loop_.DoEvents();
  EXPECT_EQ(completed_, 4);
  EXPECT_EQ(Running(), 0u);
  EXPECT_EQ(Strip(0), "All (5) | *Anna (2) | Bruno (1)");
  EXPECT_EQ(Strip(1), "*All (2) | Unread (1)");
  EXPECT_EQ(LibraryLogText().find("Counts"), std::string::npos) << LibraryLogText();
}

TEST_F(CountSearchesTest, AClickBeforeTheCompletionsStopsTheStaleSearches) {
  OpenTwoBars();
  Click(0, 2);  // Anna: four searches start
  const size_t first = Running();
  Click(1, 2);  // Unread, before any of them completed
  EXPECT_EQ(stopped_.size(), first);
  for (const auto& search : stopped_) EXPECT_EQ(search->Tag().rfind("Kovelin.Count.", 0), 0u);
  loop_.DoEvents();
  const std::string counted0 = "All (2) | *Anna (1) | Bruno (0)";
  const std::string counted1 = "All (2) | *Unread (1)";
  EXPECT_EQ(Strip(0), counted0);
  EXPECT_EQ(Strip(1), counted1);
  // A completion of a stopped search that the host sends all the same changes nothing.
  for (const auto& search : stopped_) outlook_->Application()->AdvancedSearchComplete.Raise(search);
  loop_.DoEvents();
  EXPECT_EQ(Strip(0), counted0);
  EXPECT_EQ(Strip(1), counted1);
}

TEST_F(CountSearchesTest, NeverMoreThanAHundredSearchesAtOnce) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 130; ++i) {
    many.push_back({"S" + std::to_string(i),
                    "\"urn:schemas:httpmail:subject\" LIKE '%m" + std::to_string(i % 7) + "%'"});
  }
  Open("100100000000", {many});
  SetFolderValue("TabCounts", "1");
  Listen();
  Click(0, 2);
  EXPECT_EQ(Running(), 100u);  // the other 30 wait
  loop_.DoEvents();
  loop_.DoEvents();
  EXPECT_LE(mostRunning_, 100u);
  EXPECT_EQ(completed_, 130);
  EXPECT_EQ(Running(), 0u);
  forms::TabStrip& strip = Tabs()->Strip(0);
  EXPECT_EQ(strip.Tabs().Item(1).Caption, "All (5)");
  EXPECT_EQ(strip.Tabs().Item(2).Caption, "S0 (0)");  // no subject holds "m0"
  EXPECT_EQ(strip.Tabs().Item(131).Caption, "S129 (1)");
}

// What happens to the Inbox's items outside the add-in, and the Top bar's captions after it.
struct ItemsChange {
  const char* what;
  std::function<void(outlook::StandInWorld&, outlook::FolderData&)> change;
  const char* bar0;
};

class ChangedItemsTest : public CountSearchesTest,
                         public ::testing::WithParamInterface<ItemsChange> {};

TEST_P(ChangedItemsTest, AskForTheCountsOnceForManyEvents) {
  OpenTwoBars();
  Click(0, 2);
  Click(0, 1);
  loop_.DoEvents();
  ASSERT_EQ(Strip(0), "*All (5) | Anna (2) | Bruno (1)");
  completed_ = 0;
  GetParam().change(outlook_->World(), Data("\\\\Mailbox\\Inbox"));
  EXPECT_EQ(Strip(0), "*All (5) | Anna (2) | Bruno (1)");  // not yet: the events coalesce
  loop_.FastForwardBy(BrastowTabs::kItemsChangedDelayMs + 50);
  EXPECT_EQ(Strip(0), GetParam().bar0);
  EXPECT_EQ(completed_, 3);  // one refresh: Anna, Bruno and Unread, once each
}

INSTANTIATE_TEST_SUITE_P(
    Inbox, ChangedItemsTest,
    ::testing::Values(ItemsChange{"added",
                                  [](outlook::StandInWorld& world, outlook::FolderData& inbox) {
                                    for (int i = 0; i < 20; ++i) {
                                      auto item = std::make_shared<outlook::ItemData>();
                                      item->Set(outlook::Prop::Subject,
                                                Variant("new " + std::to_string(i)));
                                      item->Set(outlook::Prop::SenderName,
                                                Variant(std::string("Anna Neu")));
                                      outlook::AddItem(world, inbox, item);
                                    }
                                  },
                                  "*All (25) | Anna (22) | Bruno (1)"},
                      ItemsChange{"changed",
                                  [](outlook::StandInWorld& world, outlook::FolderData& inbox) {
                                    for (size_t i = 0; i < 5; ++i) {
                                      for (int turn = 0; turn < 4; ++turn) {
                                        outlook::ChangeItem(
                                            world, inbox, i, outlook::Prop::SenderName,
                                            Variant("Bruno " + std::to_string(turn)));
                                      }
                                    }
                                  },
                                  "*All (5) | Anna (0) | Bruno (5)"},
                      ItemsChange{"removed",
                                  [](outlook::StandInWorld& world, outlook::FolderData& inbox) {
                                    for (int i = 0; i < 3; ++i)
                                      outlook::RemoveItem(world, inbox, 0);
                                  },
                                  "*All (2) | Anna (0) | Bruno (0)"}),
    [](const ::testing::TestParamInfo<ItemsChange>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kov
