#include "outlook/DaslBatch.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <unordered_map>

#include "outlook/DaslFilter.h"

namespace kov::outlook {

std::vector<int64_t> CountFilters(const FolderData& folder, const std::vector<std::string>& filters,
                                  const std::string& common) {
  const DaslFilter commonFilter = DaslFilter::Compile(common);
  const size_t words = (filters.size() + 63) / 64;
  std::vector<int64_t> counts(filters.size(), 0);
  std::vector<uint64_t> valid(words, 0);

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
    valid[i / 64] |= uint64_t{1} << (i % 64);
    for (DaslFilter& term : filter.Terms()) {
      auto [at, added] = byKey.try_emplace(term.Key(), terms.size());
      if (added) {
        terms.push_back(std::move(term));
        users.emplace_back(words, 0);
      }
      users[at->second][i / 64] |= uint64_t{1} << (i % 64);
    }
  }

  std::vector<size_t> order(terms.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto needs = [&](size_t t) {
    int n = 0;
    for (uint64_t word : users[t]) n += std::popcount(word);
    return n;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return needs(a) > needs(b); });

  const bool anyValid = std::any_of(valid.begin(), valid.end(), [](uint64_t w) { return w != 0; });
  std::vector<uint64_t> live(words);
  for (const auto& item : folder.items) {
    if (!anyValid) break;
    if (!commonFilter.Matches(*item, folder.itemType)) continue;
    live = valid;
    bool alive = true;
    for (size_t t : order) {
      const std::vector<uint64_t>& wants = users[t];
      bool wanted = false;
      for (size_t w = 0; w < words && !wanted; ++w) wanted = (live[w] & wants[w]) != 0;
      if (!wanted || terms[t].Matches(*item, folder.itemType)) continue;
      alive = false;
      for (size_t w = 0; w < words; ++w) {
        live[w] &= ~wants[w];
        alive = alive || live[w] != 0;
      }
      if (!alive) break;
    }
    if (!alive) continue;
    for (size_t w = 0; w < words; ++w) {
      for (uint64_t bits = live[w]; bits != 0; bits &= bits - 1) {
        ++counts[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
      }
    }
  }
  return counts;
}

}  // namespace kov::outlook
