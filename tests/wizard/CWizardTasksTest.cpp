/*
 * Checks CWizardTasks against a folder of four tasks. Mode 0 counts linked contacts, mode 1 counts
 * categories, mode 2 lists five fixed statuses, and mode 3 and up list views. Each row's filter
 * must select the tasks counted for it. The fixture fills the folder once and the same analyzer is
 * rerun, so every run has to replace the rows. Other tests cover cancelling, an empty folder and
 * an unreadable task.
 */
#include "wizard/CWizardTasks.h"

#include <gtest/gtest.h>

#include "wizard/AnalyzerFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using S = std::string;

const std::string kTasks = "\\\\Mailbox\\Tasks";

class CWizardTasksTest : public testing::AnalyzerTest {
 protected:
  CWizardTasksTest() {
    // The third argument gives extra keyed pairs. Only the pairs keyed 40 appear as contacts, and
    // t2's pair keyed 43 gives no row.
    Fill(kTasks,
         {testing::FixtureItem(
              "t1", {{Prop::Status, Variant(int32_t{2})}, {Prop::Categories, Variant(S("Home"))}},
              {{40, "Carla Dorn"}}),
          testing::FixtureItem("t2",
                               {{Prop::Status, Variant(int32_t{0})},
                                {Prop::Categories, Variant(S("Errands, home"))}},
                               {{40, "Carla Dorn"}, {43, "Re: groceries"}, {40, "Dan Eck"}}),
          testing::FixtureItem("t3", {{Prop::Status, Variant(int32_t{4})}}),
          testing::FixtureItem("t4", {{Prop::Status, Variant(int32_t{1})}})});
    analyzer_.SetFolder(Folder(kTasks));
  }

  CWizardTasks analyzer_;
};

TEST_F(CWizardTasksTest, EveryModeGivesRowsWhoseFiltersSelectTheirTasks) {
  struct Case {
    int16_t mode;
    std::vector<testing::ExpectedRow> rows;
  };
  // Status ranks are fixed from 5 down to 1, and "Waiting on someone else" gets a row with no
  // tasks. In this data status 0 gives Not Started, 1 In Progress, 2 Completed and 4 Deferred.
  const Case cases[] = {
      {0, {{"Carla Dorn", 2, {"t1", "t2"}}, {"Dan Eck", 1, {"t2"}}}},
      {1, {{"Home", 2, {"t1", "t2"}}, {"Errands", 1, {"t2"}}}},
      {2,
       {{"Not Started", 5, {"t2"}},
        {"In Progress", 4, {"t4"}},
        {"Completed", 3, {"t1"}},
        {"Waiting on someone else", 2, {}},
        {"Deferred", 1, {"t3"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    ExpectRows(analyzer_, kTasks, c.rows);
  }
  // Mode 3 and beyond are "All Views"; a views bar selects views by name.
  EXPECT_TRUE(analyzer_.ActionAnalize(3, nullptr, &progress_));
  EXPECT_EQ(Values(analyzer_), std::vector<std::string>{"Simple List"});
  // A view row's filter is the view's own name.
  EXPECT_EQ(analyzer_.Results().Find("Simple List")->Filter, "Simple List");
  // Running mode 2 again after the views run checks that the view rows are replaced. It also
  // checks that the status filter compares the stored number 4.
  EXPECT_TRUE(analyzer_.ActionAnalize(2, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Find("Deferred")->Filter,
            "\"http://schemas.microsoft.com/mapi/id/{00062003-0000-0000-C000-000000000046}/"
            "81010003\" = 4");
}

TEST_F(CWizardTasksTest, CancelKeepsTheRowsFoundSoFar) {
  struct Case {
    int16_t mode;
    int after;
    std::vector<std::string> values;
  };
  // Each case keeps only the rows added before the cancel took effect. With contacts that is t1's
  // single name, and with statuses it is the first three in rank order.
  const Case cases[] = {{0, 1, {"Carla Dorn"}},
                        {1, 2, {"Home", "Errands"}},
                        {2, 3, {"Not Started", "In Progress", "Completed"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CancelAfter(analyzer_, c.after);
    EXPECT_FALSE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    EXPECT_EQ(Values(analyzer_), c.values);
  }
}

// On an empty folder, contacts and categories return false with no rows. Statuses still return
// true with their five fixed rows.
TEST_F(CWizardTasksTest, EmptyFolderGivesFalseForContactsAndCategoriesOnly) {
  Fill(kTasks, {});
  for (int16_t mode : {0, 1}) {
    EXPECT_FALSE(analyzer_.ActionAnalize(mode, nullptr, &progress_));
    EXPECT_EQ(analyzer_.Results().Count(), 0);
  }
  EXPECT_TRUE(analyzer_.ActionAnalize(2, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Count(), 5);
}

TEST_F(CWizardTasksTest, AnUnreadableTaskIsLoggedAndSkipped) {
  struct Case {
    int16_t mode;
    std::vector<std::string> values;
    const char* log;
  };
  const Case cases[] = {
      {0, {"Carla Dorn", "Dan Eck"}, "\"CWizardTask.PrepareContacts\""},
      {1, {"Errands", "home"}, "\"CWizardTasks.PrepareCategories\""},
  };
  // With the first task unreadable, its contact and category are missing. The run still returns
  // true, the error is logged under the method name, and "home" keeps t2's lower case.
  analyzer_.SetFolder(
      std::make_shared<testing::BrokenFolder>(Folder(kTasks), std::set<int32_t>{1}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    EXPECT_EQ(Values(analyzer_), c.values);
    EXPECT_EQ(progress_.Value, 4);  // the analysis went on to the last task
    EXPECT_NE(LibraryLogText().find(c.log), std::string::npos) << LibraryLogText();
  }
}

}  // namespace
}  // namespace kov
