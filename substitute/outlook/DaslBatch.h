// Counts of many filters over one folder in one pass over its items. The filters of a tab bar
// share most of their terms (every tab of one bar is AND-ed with the selections of the other
// bars), so each distinct term is evaluated at most once per item, and the terms that the most
// filters need are tried first: one failing term rules out every filter that holds it at once,
// and an item that no filter can still match is left after a term or two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outlook/StoreModel.h"

namespace kov::outlook {

// For every filter, the number of the folder's items that match it and `common` (an empty text
// restricts nothing). A filter the engine cannot read counts -1 and costs the others nothing;
// an unreadable `common` raises DaslError, since every count would depend on it.
std::vector<int64_t> CountFilters(const FolderData& folder, const std::vector<std::string>& filters,
                                  const std::string& common);

}  // namespace kov::outlook
