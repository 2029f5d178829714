/*
 * Checks ResultTable, the table of an analysis's rows: look-up by Value ignores letter case while
 * a row keeps its first spelling, Ids survive renames and removals and are never handed out again,
 * sharing renames and unlisted rows may hold a Value already listed, and rows come back in append,
 * rank-then-sort and sort order. Refused calls are checked through the error number they raise:
 * 457 for a Value already listed, 5 for an unknown Id.
 */
#include "wizard/ResultTable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ErrorNumber.h"

namespace kov {
namespace {

using testing::ErrorNumber;

// Rank defaults to 1 and Sort to 0, which only the ordering test changes.
ResultRow RowOf(const std::string& value, int32_t rank = 1, int32_t sort = 0) {
  ResultRow row;
  row.Value = value;
  row.Rank = rank;
  row.Sort = sort;
  return row;
}

// Each value is followed by a space, so the expected strings end with one.
std::string Values(const std::vector<ResultRow*>& rows) {
  std::string text;
  for (const ResultRow* row : rows) text += row->Value + " ";
  return text;
}

TEST(ResultTable, ValuesAreFoundWhateverTheirLetterCaseAndKeepTheirFirstSpelling) {
  ResultTable table;
  table.Append(RowOf("Smith"));
  table.Append(RowOf("Élise"));
  for (const char* asked : {"Smith", "SMITH", "smith"}) {
    ASSERT_NE(table.Find(asked), nullptr) << asked;
    EXPECT_EQ(table.Find(asked)->Value, "Smith");
  }
  // Letter case is folded for accented letters too, not only ASCII.
  ASSERT_NE(table.Find("éLISE"), nullptr);
  EXPECT_EQ(table.Find("Smit"), nullptr);
  // Look-up matches whole values only: no prefix match and no trimming.
  EXPECT_EQ(table.Find("Smith "), nullptr);
  // A second spelling of a listed value is refused with 457 and adds no row, so the count stays 2.
  EXPECT_EQ(ErrorNumber([&] { table.Append(RowOf("SMITH")); }), 457);
  EXPECT_EQ(table.Count(), 2);
}

TEST(ResultTable, RowsKeepTheirIdThroughRenameAndRemoval) {
  ResultTable table;
  const int64_t a = table.Append(RowOf("Alpha")).Id;
  const int64_t b = table.Append(RowOf("Beta")).Id;
  EXPECT_NE(a, b);

  // Changing only the letter case of its own value is not a clash with itself.
  table.Rename(a, "ALPHA");  // another spelling of its own value
  table.Rename(b, "Gamma");
  EXPECT_EQ(table.ById(a)->Value, "ALPHA");
  EXPECT_EQ(table.Find("gamma"), table.ById(b));
  EXPECT_EQ(table.Find("Beta"), nullptr);
  EXPECT_EQ(ErrorNumber([&] { table.Rename(b, "alpha"); }), 457);
  EXPECT_EQ(table.ById(b)->Value, "Gamma");  // the refused rename changed nothing

  EXPECT_TRUE(table.Remove(a));
  EXPECT_FALSE(table.Remove(a));
  EXPECT_EQ(table.ById(a), nullptr);
  EXPECT_EQ(table.Find("Alpha"), nullptr);
  // The removed value may come back, as a new row with an Id never used before.
  const int64_t again = table.Append(RowOf("Alpha")).Id;
  EXPECT_NE(again, a);
  EXPECT_NE(again, b);
  EXPECT_EQ(Values(table.Rows()), "Gamma Alpha ");

  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.ById(b), nullptr);
  EXPECT_EQ(table.Find("Gamma"), nullptr);
  // After Clear, new Ids still rise past every Id handed out before.
  EXPECT_GT(table.Append(RowOf("Gamma")).Id, again);
}

TEST(ResultTable, ARenameMayShareAValueAndTheLookUpKeepsItsHolder) {
  ResultTable table;
  const int64_t ann = table.Append(RowOf("Ann")).Id;
  const int64_t bob = table.Append(RowOf("Bob")).Id;
  const int64_t cyd = table.Append(RowOf("Cyd")).Id;
  table.RenameSharing(bob, "ANN");
  table.RenameSharing(cyd, "Dee");
  // RenameSharing lets Bob take Ann's value; Rows keeps append order whatever the values.
  EXPECT_EQ(Values(table.Rows()), "Ann ANN Dee ");
  // With two rows holding the value, the look-up stays on the row that held it first.
  EXPECT_EQ(table.Find("ann")->Id, ann);
  EXPECT_EQ(table.Find("Bob"), nullptr);
  EXPECT_EQ(table.Find("dee")->Id, cyd);
  // An Id that no row has is refused with error 5.
  EXPECT_EQ(ErrorNumber([&] { table.RenameSharing(99, "Eve"); }), 5);
}

TEST(ResultTable, WhenTheRowFoundForASharedValueGoesTheNextOneThatTookItIsFound) {
  ResultTable table;
  const int64_t ann = table.Append(RowOf("Ann")).Id;
  const int64_t bob = table.Append(RowOf("Bob")).Id;
  const int64_t cyd = table.Append(RowOf("Cyd")).Id;
  // This unlisted row also holds Ann but, as the last test shows, is never what Find returns.
  table.AppendUnlisted(RowOf("Ann", ExistingRank));
  table.RenameSharing(bob, "ANN");
  table.RenameSharing(cyd, "ann");
  table.RenameSharing(ann, "aNN");  // another spelling keeps its place among the sharers
  EXPECT_EQ(table.Find("Ann")->Id, ann);

  EXPECT_TRUE(table.Remove(ann));
  ASSERT_NE(table.Find("Ann"), nullptr);
  // With Ann's row gone, the look-up passes to the sharer that took the value first, Bob, not to
  // the unlisted row.
  EXPECT_EQ(table.Find("Ann")->Id, bob);
  EXPECT_EQ(ErrorNumber([&] { table.Append(RowOf("Ann")); }), 457);
  table.RenameSharing(bob, "Bert");
  ASSERT_NE(table.Find("Ann"), nullptr);
  EXPECT_EQ(table.Find("Ann")->Id, cyd);
  EXPECT_EQ(ErrorNumber([&] { table.Rename(bob, "ann"); }), 457);

  // With the last listed sharer gone the Value is free, though an unlisted row still has it.
  table.Rename(cyd, "Cyd");
  EXPECT_EQ(table.Find("Ann"), nullptr);
  table.Append(RowOf("Ann"));
  // Rows lists the unlisted Ann, appended before the renames, and the new listed one at the end.
  EXPECT_EQ(Values(table.Rows()), "Bert Cyd Ann Ann ");
}

TEST(ResultTable, OrdersByRankThenSortAndBySort) {
  ResultTable table;
  table.Append(RowOf("a", 1, 4));
  table.Append(RowOf("b", 3, 2));
  table.Append(RowOf("c", 1, 1));
  table.Append(RowOf("d", 3, 3));
  EXPECT_EQ(Values(table.Rows()), "a b c d ");
  // Rank descending, then Sort ascending: b (3,2), d (3,3), c (1,1), a (1,4); BySort is Sort
  // ascending alone: c 1, b 2, d 3, a 4.
  EXPECT_EQ(Values(table.ByRankThenSort()), "b d c a ");
  EXPECT_EQ(Values(table.BySort()), "c b d a ");
}

TEST(ResultTable, UnlistedRowsShareValuesWithoutDisturbingTheListedOne) {
  ResultTable table;
  const int64_t found = table.Append(RowOf("Ann")).Id;
  const int64_t kept = table.AppendUnlisted(RowOf("Ann", ExistingRank)).Id;
  const int64_t twin = table.AppendUnlisted(RowOf("Ann", ExistingRank)).Id;
  // Count includes unlisted rows.
  EXPECT_EQ(table.Count(), 3);
  ASSERT_NE(table.Find("ann"), nullptr);
  EXPECT_EQ(table.Find("ann")->Id, found);
  // Renaming or removing an unlisted twin leaves the look-up on the found row.
  table.Rename(kept, "Anne");
  EXPECT_TRUE(table.Remove(twin));
  ASSERT_NE(table.Find("Ann"), nullptr);
  EXPECT_EQ(table.Find("Ann")->Id, found);
  EXPECT_EQ(table.Find("Anne")->Id, kept);
  // Both remaining rows have Sort 0 and come out in the order they were appended.
  EXPECT_EQ(Values(table.BySort()), "Ann Anne ");
}

}  // namespace
}  // namespace kov
