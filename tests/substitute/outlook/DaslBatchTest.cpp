#include "outlook/DaslBatch.h"

#include <gtest/gtest.h>

#include "outlook/DaslFilter.h"
#include "support/SmallStore.h"

namespace kov::outlook {
namespace {

const std::string kFrom = "\"urn:schemas:httpmail:fromname\" LIKE ";
const std::string kRead = "\"urn:schemas:httpmail:read\" = ";
const std::string kMail = "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE ";

const FolderData& Inbox() {
  static const StoreSet store = kov::testing::SmallStore();
  for (const auto& child : store.stores[0]->root->folders) {
    if (child->name == "Inbox") return *child;
  }
  throw std::logic_error("the small store has no Inbox");
}

// What the view control would show for the filter: one restriction, counted.
int64_t Restricted(const FolderData& folder, const std::string& filter) {
  const DaslFilter compiled = DaslFilter::Compile(filter);
  int64_t count = 0;
  for (const auto& item : folder.items) count += compiled.Matches(*item, folder.itemType) ? 1 : 0;
  return count;
}

TEST(DaslBatch, EveryCountIsWhatOneRestrictionOfCommonAndFilterShows) {
  struct Case {
    std::vector<std::string> filters;
    std::string common;
    std::vector<int64_t> counts;  // written out, so that the engine is checked too
  };
  const std::string anna = "(" + kFrom + "'%anna%')";
  const std::string unread = "(" + kRead + "0)";
  const std::string contoso = "(" + kMail + "'%contoso%')";
  const Case cases[] = {
      // Tabs of one bar against the selection of another: the shared term is one term.
      {{anna + " AND " + unread, contoso + " AND " + unread, unread, ""}, "", {1, 2, 2, 5}},
      {{anna, contoso, anna + " AND " + contoso}, unread, {1, 2, 1}},
      // Nested ANDs and ORs, NOT, and a filter that matches nothing.
      {{"(" + anna + " AND (" + unread + " OR " + contoso + "))", "NOT " + anna, kFrom + "'%'"},
       "",
       {1, 3, 0}},
      // More filters than one word of the bitset holds.
      {std::vector<std::string>(70, anna), unread, std::vector<int64_t>(70, 1)},
      {{}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters.empty() ? "none" : c.filters[0]);
    const auto counts = CountFilters(Inbox(), c.filters, c.common);
    EXPECT_EQ(counts, c.counts);
    for (size_t i = 0; i < c.filters.size(); ++i) {
      const std::string combined =
          c.common.empty() ? c.filters[i] : "(" + c.common + ") AND (" + c.filters[i] + ")";
      EXPECT_EQ(counts[i], Restricted(Inbox(), combined)) << c.filters[i];
    }
  }
}

TEST(DaslBatch, AnUnreadableFilterCountsMinusOneAndAnUnreadableCommonRaises) {
  EXPECT_EQ(CountFilters(Inbox(), {kFrom + "'%anna%'", "\"nonsense", kRead + "1"}, ""),
            (std::vector<int64_t>{2, -1, 3}));
  EXPECT_EQ(CountFilters(Inbox(), {"(("}, ""), (std::vector<int64_t>{-1}));
  EXPECT_THROW(CountFilters(Inbox(), {kRead + "0"}, "\"urn:nowhere\" = 1"), DaslError);
}

TEST(DaslFilter, ExplainNamesTheComparisonThatDecided) {
  struct Case {
    std::string filter;
    const char* item;
    bool matches;
    std::string term;
  };
  const std::string anna = kFrom + "'%anna%'";
  const std::string unread = kRead + "0";
  const Case cases[] = {
      {"", "m1", true, ""},
      {anna, "m2", false, anna},
      {"(" + anna + ") AND (" + unread + ")", "m3", false, unread},  // the first failing one
      {"(" + anna + ") AND (" + unread + ")", "m1", true, unread},   // all held: the last one
      {"(" + unread + ") OR (" + anna + ")", "m3", true, anna},      // the first matching one
      {"NOT " + anna, "m1", false, anna},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter + " / " + c.item);
    const ItemData* item = nullptr;
    for (const auto& candidate : Inbox().items) {
      if (candidate->Find(Prop::Subject)->ToString() == c.item) item = candidate.get();
    }
    ASSERT_NE(item, nullptr);
    const auto decision = DaslFilter::Compile(c.filter).Explain(*item, Inbox().itemType);
    EXPECT_EQ(decision.matches, c.matches);
    EXPECT_EQ(decision.term, c.term);
  }
}

}  // namespace
}  // namespace kov::outlook
