// Counts of many filters over one folder, run as compiled plans over the folder's columns. The
// filters of a tab bar share most of their terms (every tab of one bar is AND-ed with the
// selections of the other bars), so each distinct term is run once, over only the items that
// some filter needing it may still match, and the terms that the most filters need run first:
// one failing term rules out every filter that holds it at once, and an item that no filter can
// still match is not looked at again.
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
