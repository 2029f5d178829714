#include "wizard/CWizardAppointment.h"

#include <gtest/gtest.h>

#include "wizard/AnalyzerFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using S = std::string;

const std::string kCalendar = "\\\\Mailbox\\Calendar";

class CWizardAppointmentTest : public testing::AnalyzerTest {
 protected:
  CWizardAppointmentTest() {
    // The locale separates list entries with ";", so a "," is part of a category.
    Os().Locale().SetListSeparator(";");
    // a1 and a2 differ only in the letter case of their location, so mode 1 expects one row of
    // rank 2, spelled as in a1. a3 adds nothing to any counted mode: its location is empty and its
    // categories hold only separators and blanks.
    Fill(kCalendar,
         {testing::FixtureItem("a1",
                               {{Prop::Location, Variant(S("Room 101"))},
                                {Prop::Label, Variant(int32_t{3})},
                                {Prop::Categories, Variant(S("Business; Holiday"))}},
                               {{40, "Anna Berger"}, {26, "Budget review"}, {40, "Bruno Conrad"}}),
          testing::FixtureItem("a2",
                               {{Prop::Location, Variant(S("room 101"))},
                                {Prop::Label, Variant(int32_t{10})},
                                {Prop::Categories, Variant(S("Sales,Travel"))}},
                               {{40, "Anna Berger"}}),
          testing::FixtureItem("a3", {{Prop::Location, Variant(S(""))},
                                      {Prop::Label, Variant(int32_t{0})},
                                      {Prop::Categories, Variant(S(";  ;"))}})});
    analyzer_.SetFolder(Folder(kCalendar));
  }

  CWizardAppointment analyzer_;
};

TEST_F(CWizardAppointmentTest, CountedModesGiveRowsWhoseFiltersSelectTheirItems) {
  struct Case {
    int16_t mode;
    std::vector<testing::ExpectedRow> rows;
  };
  const Case cases[] = {
      // Each contact link counts once; the link to another kind of item is ignored.
      {0, {{"Anna Berger", 2, {"a1", "a2"}}, {"Bruno Conrad", 1, {"a1"}}}},
      {1, {{"Room 101", 2, {"a1", "a2"}}}},
      {2, {{"Business", 1, {"a1"}}, {"Holiday", 1, {"a1"}}, {"Sales,Travel", 1, {"a2"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    ExpectRows(analyzer_, kCalendar, c.rows);
    // The bar spans the three appointments in every counted mode.
    EXPECT_EQ(progress_.Max, 3);
  }
  // The table now holds mode 2's rows, and the category filter is a substring LIKE on the keywords
  // field.
  EXPECT_EQ(analyzer_.Results().Find("Holiday")->Filter,
            "\"urn:schemas-microsoft-com:office:office#Keywords\" LIKE '%Holiday%'");
}

TEST_F(CWizardAppointmentTest, LabelsAreElevenFixedRowsFilteringOnTheLabelNumber) {
  // Rank is 11 minus the label number: a1's label 3 gives Personal rank 8, and a2's label 10 gives
  // Phone Call rank 1.
  const std::vector<testing::ExpectedRow> rows = {
      {"None", 11, {"a3"}},       {"Important", 10, {}},        {"Business", 9, {}},
      {"Personal", 8, {"a1"}},    {"Vacation", 7, {}},          {"Must Attend", 6, {}},
      {"Travel Required", 5, {}}, {"Needs Preparation", 4, {}}, {"Birthday", 3, {}},
      {"Anniversary", 2, {}},     {"Phone Call", 1, {"a2"}}};
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty folder" : "three appointments");
    if (empty) Fill(kCalendar, {});
    // Label rows do not depend on the items, so an empty folder still succeeds with all eleven.
    ASSERT_TRUE(analyzer_.ActionAnalize(3, nullptr, &progress_));
    if (!empty) ExpectRows(analyzer_, kCalendar, rows);
    EXPECT_EQ(analyzer_.Results().Count(), 11);
    EXPECT_EQ(progress_.Max, 11);
    EXPECT_EQ(analyzer_.Results().Find("Phone Call")->Filter,
              "\"http://schemas.microsoft.com/mapi/id/{00062002-0000-0000-C000-000000000046}/"
              "82140003\" = 10");
  }
}

TEST_F(CWizardAppointmentTest, CancelKeepsTheRowsFoundSoFar) {
  struct Case {
    int16_t mode;
    int after;
    std::vector<std::string> values;
  };
  // Modes 0 and 2 yield once per appointment and mode 3 once per label row, so two steps in mode 3
  // leave only the first two labels.
  const Case cases[] = {{0, 1, {"Anna Berger", "Bruno Conrad"}},
                        {2, 2, {"Business", "Holiday", "Sales,Travel"}},
                        {3, 2, {"None", "Important"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CancelAfter(analyzer_, c.after);
    EXPECT_FALSE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    EXPECT_EQ(Values(analyzer_), c.values);
    EXPECT_EQ(progress_.Value, c.after);
  }
}

TEST_F(CWizardAppointmentTest, EmptyCalendarGivesFalseForTheCountedModes) {
  Fill(kCalendar, {});
  for (int16_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(analyzer_.ActionAnalize(mode, nullptr, &progress_));
    EXPECT_EQ(analyzer_.Results().Count(), 0);
  }
  analyzer_.SetFolder(Folder("\\\\Mailbox\\Tasks"));
  // Mode 3 succeeds on an empty calendar, so here only the folder's kind makes it fail.
  EXPECT_FALSE(analyzer_.ActionAnalize(3, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Count(), 0);
}

TEST_F(CWizardAppointmentTest,
       AnUnreadableAppointmentEndsContactsAndCategoriesButIsSkippedForLocations) {
  struct Case {
    int16_t mode;
    bool result;
    std::vector<std::string> values;
    const char* log;
  };
  const Case cases[] = {
      {0, false, {"Anna Berger", "Bruno Conrad"}, "\"CWizardAppoiintment.PrepareContacts\""},
      {1, true, {"Room 101"}, "\"CWizardAppoiintment.PrepareField\""},
      {2, false, {"Business", "Holiday"}, "\"CWizardAppoiintment.PrepareCategories\""},
  };
  // Position 2 is a2, whose links and properties raise when read.
  analyzer_.SetFolder(
      std::make_shared<testing::BrokenFolder>(Folder(kCalendar), std::set<int32_t>{2}));
  // Contacts and categories stop at a2, return false and keep a1's rows, while locations skip it
  // and succeed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(analyzer_.ActionAnalize(c.mode, nullptr, &progress_), c.result);
    EXPECT_EQ(Values(analyzer_), c.values);
    EXPECT_NE(LibraryLogText().find(c.log), std::string::npos) << LibraryLogText();
  }
  ASSERT_TRUE(analyzer_.ActionAnalize(1, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Find("Room 101")->Rank, 1);  // the second one was left out
}

}  // namespace
}  // namespace kov
