#include "outlook/DaslBatch.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

#include "outlook/DaslFilter.h"
#include "outlook/DaslPlan.h"

namespace kov::outlook {

std::vector<int64_t> CountFilters(const FolderData& folder, const std::vector<std::string>& filters,
                                  const std::string& common) {
  const DaslFilter commonFilter = DaslFilter::Compile(common);
  const size_t words = (filters.size() + 63) / 64;
  std::vector<int64_t> counts(filters.size(), 0);

  // The distinct terms, and per term the filters that need it, as a bitset over the filters.
  std::vector<DaslFilter> terms;
  std::vector<std::vector<uint64_t>> users;
  std::unordered_map<std::string, size_t> byKey;
  for (size_t i = 0; i < filters.size(); ++i) {
    DaslFilter filter;
    try {
      filter = DaslFilter::Compile(filters[i]);
    } catch (const DaslError&) {
      counts[i] = -1;
      continue;
    }
    for (DaslFilter& term : filter.Terms()) {
      auto [at, added] = byKey.try_emplace(term.Key(), terms.size());
      if (added) {
        terms.push_back(std::move(term));
        users.emplace_back(words, 0);
      }
      users[at->second][i / 64] |= uint64_t{1} << (i % 64);
    }
  }

  // Per filter, the rows it may still match; each term is run over the rows that some filter
  // needing it may still match, and takes its failures away from all of them at once.
  DaslColumns& columns = DaslColumns::Of(folder);
  // Every column any term reads, made (where not made yet) in one pass over the items.
  std::vector<DaslProperty> reads = commonFilter.Plan().Reads();
  for (const auto& term : terms) {
    const auto& more = term.Plan().Reads();
    reads.insert(reads.end(), more.begin(), more.end());
  }
  columns.Prepare(reads);

  // The terms the most filters need first; among those, the cheapest: a term whose failures
  // narrow many filters at little cost leaves the dearer ones fewer rows to look at.
  std::vector<size_t> order(terms.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<int> needs(terms.size(), 0);
  std::vector<size_t> weight(terms.size(), 0);
  for (size_t t = 0; t < terms.size(); ++t) {
    for (uint64_t word : users[t]) needs[t] += std::popcount(word);
    weight[t] = static_cast<size_t>(terms[t].Plan().Root().cost);
    for (const auto& property : terms[t].Plan().Reads()) {
      weight[t] += columns.Column(property).bytes.size() / (columns.Rows() + 1);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return needs[a] != needs[b] ? needs[a] > needs[b] : weight[a] < weight[b];
  });
  const RowBits base = commonFilter.Plan().Run(columns, AllRows(columns.Rows()));
  std::vector<RowBits> alive(filters.size());
  for (size_t i = 0; i < filters.size(); ++i) {
    if (counts[i] == 0) alive[i] = base;
  }
  RowBits within(base.size());
  for (size_t t : order) {
    std::fill(within.begin(), within.end(), 0);
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t bits = users[t][w]; bits != 0; bits &= bits - 1) {
        const RowBits& rows = alive[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
        for (size_t r = 0; r < rows.size(); ++r) within[r] |= rows[r];
      }
    }
    const RowBits hit = terms[t].Plan().Run(columns, within);
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t bits = users[t][w]; bits != 0; bits &= bits - 1) {
        RowBits& rows = alive[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
        for (size_t r = 0; r < rows.size(); ++r) rows[r] &= hit[r];
      }
    }
  }
  for (size_t i = 0; i < filters.size(); ++i) {
    if (counts[i] == 0) counts[i] = CountRows(alive[i]);
  }
  return counts;
}

}  // namespace kov::outlook
