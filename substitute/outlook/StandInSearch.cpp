/*
 * Runs Application.AdvancedSearch against the store records. Start resolves the scope to folder
 * records, checks that the filter compiles and enforces the running limit. It then queues the
 * search and posts at most one Answer to the message loop. Answer takes every queued search,
 * groups the searches by identical folder lists and counts all their filters for each folder in
 * one batch. It sets each count and marks the search Complete, and raises the completion events
 * only after all counts are set. Stop takes a search out of the queue and raises the stopped
 * event, so Answer never answers it.
 */
#include "outlook/StandInSearch.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/ComError.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "outlook/DaslBatch.h"
#include "outlook/DaslFilter.h"

namespace kov::outlook {
namespace {

constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80020009);

// The scope's folder texts: "'a', 'b'" → a, b. A quoted text may hold commas.
std::vector<std::string> ScopeParts(const std::string& scope) {
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  // Quote marks are dropped rather than kept: "'a, b', c" gives "a, b" and "c". Empty parts are
  // removed, so "" or ",," gives none.
  for (const char c : scope) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      parts.push_back(Trim(part));
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(Trim(part));
  std::erase_if(parts, [](const std::string& p) { return p.empty(); });
  return parts;
}

void AddWithSubFolders(FolderData* folder, bool subFolders, std::vector<FolderData*>& out) {
  // A folder named twice, or reached through overlapping scopes, is listed once, in first-seen
  // order. A batch key therefore depends on that order, so the same folders listed in another
  // order are counted in a separate batch.
  if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
  if (!subFolders) return;
  for (const auto& child : folder->folders) AddWithSubFolders(child.get(), true, out);
}

}  // namespace

StandInSearch::StandInSearch(std::weak_ptr<StandInSearches> owner, std::string scope,
                             std::string filter, bool subFolders, std::string tag,
                             std::vector<FolderData*> folders)
    : owner_(std::move(owner)),
      scope_(std::move(scope)),
      filter_(std::move(filter)),
      subFolders_(subFolders),
      tag_(std::move(tag)),
      folders_(std::move(folders)) {}

void StandInSearch::Stop() {
  // Stopping a completed or already stopped search does nothing, so the stopped event is raised at
  // most once.
  if (state_ != State::Running) return;
  state_ = State::Stopped;
  // If the owner is gone, the state still becomes Stopped but no event is raised.
  if (auto owner = owner_.lock()) owner->Stopped(shared_from_this());
}

std::vector<FolderData*> StandInSearches::FoldersOf(const std::string& scope,
                                                    bool subFolders) const {
  std::vector<FolderData*> folders;
  for (const std::string& part : ScopeParts(scope)) {
    FolderData* found = nullptr;
    // A full path ("\\Store\Folder"), or the plain name of a folder of the default store.
    const bool path = part.rfind("\\\\", 0) == 0;
    stores_.ForEachFolder([&](FolderData& folder) {
      // The first match in ForEachFolder's order wins.
      if (found != nullptr) return;
      if (path ? TextEquals(folder.Path(), part)
               : (folder.store == stores_.stores.front().get() && TextEquals(folder.name, part))) {
        found = &folder;
      }
    });
    if (found == nullptr) {
      throw ComError(kInvalidArgument, "Outlook", "The folder " + part + " could not be found.");
    }
    AddWithSubFolders(found, subFolders, folders);
  }
  // Reached when the scope has no non-empty part, as with "" or "''".
  if (folders.empty()) throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
  return folders;
}

host::SearchPtr StandInSearches::Start(const std::string& scope, const std::string& filter,
                                       bool subFolders, const std::string& tag) {
  // The scope is resolved first, so a bad scope is reported even when the filter is also bad.
  std::vector<FolderData*> folders = FoldersOf(scope, subFolders);
  try {
    // The filter is compiled only to reject it early; the result is discarded.
    DaslFilter::Compile(filter);
  } catch (const DaslError& e) {
    throw ComError(kInvalidArgument, "Outlook",
                   std::string("The filter is not valid: ") + e.what());
  }
  if (running_.size() >= kMostRunning) {
    throw ComError(kInvalidArgument, "Outlook", "Too many searches are running at once.");
  }
  auto search = std::make_shared<StandInSearch>(weak_from_this(), scope, filter, subFolders, tag,
                                                std::move(folders));
  running_.push_back(search);
  // Only one Answer is posted per turn of the loop; Answer clears the flag first, so a search
  // started from a completion handler gets a new post.
  if (!answerPosted_) {
    answerPosted_ = true;
    // The posted call holds a weak pointer and does nothing once the searches object is destroyed.
    MessageLoop::Current().Post([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Answer();
    });
  }
  return search;
}

void StandInSearches::Stopped(const std::shared_ptr<StandInSearch>& search) {
  std::erase(running_, search);
  application_.AdvancedSearchStopped.Raise(search);
}

void StandInSearches::Answer() {
  answerPosted_ = false;
  std::vector<std::shared_ptr<StandInSearch>> answered;
  // The swap empties the queue before any event is raised, so a Stop called from a handler finds
  // the search Complete and does nothing.
  answered.swap(running_);
  // One batch per scope: the filters of the searches of one folder (or set of folders) together.
  std::map<std::vector<FolderData*>, std::vector<StandInSearch*>> byScope;
  for (const auto& search : answered) byScope[search->folders_].push_back(search.get());
  for (auto& [folders, searches] : byScope) {
    std::vector<std::string> filters;
    for (const StandInSearch* search : searches) filters.push_back(search->filter_);
    std::vector<int64_t> totals(filters.size(), 0);
    for (FolderData* folder : folders) {
      const std::vector<int64_t> counts = CountFilters(*folder, filters, "");
      // Negative counts count as zero: counts of 3 and -1 from two folders give 3. The sum is
      // clamped to the int32 maximum below.
      for (size_t i = 0; i < counts.size(); ++i) totals[i] += std::max<int64_t>(counts[i], 0);
    }
    for (size_t i = 0; i < searches.size(); ++i) {
      searches[i]->results_->count =
          static_cast<int32_t>(std::min<int64_t>(totals[i], std::numeric_limits<int32_t>::max()));
      searches[i]->state_ = StandInSearch::State::Complete;
    }
  }
  // Completion events are raised in start order.
  for (const auto& search : answered) application_.AdvancedSearchComplete.Raise(search);
}

}  // namespace kov::outlook
