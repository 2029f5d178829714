/*
 * Checks that CWizardNotes turns a notes folder into result rows. Mode 0 counts categories and
 * mode 1 lists five colours with fixed ranks, and each row's filter must select exactly the notes
 * counted for it. The fixture fills the folder with three notes once and points one analyzer at
 * it. Tests then rerun ActionAnalize on that same analyzer, so each run has to replace the
 * previous rows.
 */
#include "wizard/CWizardNotes.h"

#include <gtest/gtest.h>

#include "wizard/AnalyzerFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using S = std::string;

const std::string kNotes = "\\\\Mailbox\\Notes";

class CWizardNotesTest : public testing::AnalyzerTest {
 protected:
  CWizardNotesTest() {
    // n2's list shows that categories are split and that "ideas" is merged with n1's "Ideas"
    // regardless of case. n3 has no category, so it adds to a colour row only.
    Fill(kNotes, {testing::FixtureItem("n1", {{Prop::Color, Variant(int32_t{2})},
                                              {Prop::Categories, Variant(S("Ideas"))}}),
                  testing::FixtureItem("n2", {{Prop::Color, Variant(int32_t{0})},
                                              {Prop::Categories, Variant(S("Recipes, ideas"))}}),
                  testing::FixtureItem("n3", {{Prop::Color, Variant(int32_t{4})}})});
    analyzer_.SetFolder(Folder(kNotes));
  }

  CWizardNotes analyzer_;
};

TEST_F(CWizardNotesTest, CategoriesAndColoursGiveRowsWhoseFiltersSelectTheirNotes) {
  struct Case {
    int16_t mode;
    std::vector<testing::ExpectedRow> rows;
  };
  // Colour ranks run from 5 down to 1 whatever the counts, and a colour no note uses still gets a
  // row with no items. In this data colour 0 gives Blue, 2 gives Pink and 4 gives White.
  const Case cases[] = {
      {0, {{"Ideas", 2, {"n1", "n2"}}, {"Recipes", 1, {"n2"}}}},
      {1,
       {{"Blue", 5, {"n2"}},
        {"Green", 4, {}},
        {"Pink", 3, {"n1"}},
        {"Yellow", 2, {}},
        {"White", 1, {"n3"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    ExpectRows(analyzer_, kNotes, c.rows);
  }
  // The colour filter compares the stored number, so White's filter ends in 4 rather than its
  // caption.
  EXPECT_EQ(analyzer_.Results().Find("White")->Filter,
            "\"http://schemas.microsoft.com/mapi/id/{0006200E-0000-0000-C000-000000000046}/"
            "8b000003\" = 4");
}

TEST_F(CWizardNotesTest, ColoursAreOfferedAndListedForTheOlderHostToo) {
  // The older host version still gets Colors as the third record and the same five rows.
  StartOutlook("10.0");
  CWizardNotes analyzer;
  analyzer.SetFolder(Folder(kNotes));
  const auto modes = analyzer.StepInfo(1).Records;
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[2].Caption, "Colors");
  EXPECT_TRUE(analyzer.ActionAnalize(1, nullptr, nullptr));  // and without a progress bar
  EXPECT_EQ(analyzer.Results().Count(), 5);
  EXPECT_EQ(analyzer.Results().Find("Blue")->Rank, 5);
}

TEST_F(CWizardNotesTest, CancelEmptyFolderAndUnreadableNotes) {
  // Cancelling after two colours makes the run return false and keeps the rows already added, Blue
  // and Green.
  CancelAfter(analyzer_, 2);
  EXPECT_FALSE(analyzer_.ActionAnalize(1, nullptr, &progress_));
  EXPECT_EQ(Values(analyzer_), (std::vector<std::string>{"Blue", "Green"}));

  // The first note becomes unreadable, so n1's "Ideas" is lost. The run still succeeds with n2's
  // categories in their own case and order, and the failure is logged under the method name.
  analyzer_.SetFolder(
      std::make_shared<testing::BrokenFolder>(Folder(kNotes), std::set<int32_t>{1}));
  EXPECT_TRUE(analyzer_.ActionAnalize(0, nullptr, &progress_));
  EXPECT_EQ(Values(analyzer_), (std::vector<std::string>{"Recipes", "ideas"}));
  EXPECT_NE(LibraryLogText().find("\"CWizardNotes.PrepareCategories\""), std::string::npos);

  // On an empty folder the category mode returns false with no rows, while the colour mode still
  // returns true with its five fixed rows.
  Fill(kNotes, {});
  analyzer_.SetFolder(Folder(kNotes));
  EXPECT_FALSE(analyzer_.ActionAnalize(0, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Count(), 0);
  EXPECT_TRUE(analyzer_.ActionAnalize(1, nullptr, &progress_));
  EXPECT_EQ(analyzer_.Results().Count(), 5);
}

}  // namespace
}  // namespace kov
