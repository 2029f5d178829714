// Item counts of many DASL filters over one folder, through the host's background searches
// (Application.AdvancedSearch): one search per filter, tagged so that the completions of our
// searches are told apart from anyone else's. The host runs at most 100 searches at once, so
// never more than 100 of ours are pending: the others wait and start as earlier ones complete.
// A new run stops what the previous one still has pending; completions of stopped searches
// change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Application.h"

namespace kov {

class CountSearches {
 public:
  static constexpr size_t kMostPending = 100;
  // The counts in the order of the filters; -1 for a filter the host refused.
  using Done = std::function<void(const std::vector<int64_t>& counts)>;

  explicit CountSearches(host::ApplicationPtr application);
  // Stops what is pending and stops listening.
  ~CountSearches();
  CountSearches(const CountSearches&) = delete;
  CountSearches& operator=(const CountSearches&) = delete;

  // Counts every filter over the items of `folder`. `done` is called once, when the last count
  // is in: from the host's completion event, or inside this call when no search was needed (an
  // empty filter is the folder's item count and needs none). Raises what reading the folder
  // raises; a search the host refuses to start counts -1.
  void Run(const host::FolderPtr& folder, const std::vector<std::string>& filters, Done done);
  // Stops the pending searches of the current run; its `done` is never called.
  void Cancel();
  size_t Pending() const { return pending_.size(); }
  bool Busy() const { return static_cast<bool>(done_); }

 private:
  void StartMore();
  void Completed(const host::SearchPtr& search);
  void Finish();

  host::ApplicationPtr application_;
  int completeId_ = 0;
  // Our searches by tag, with the position of their filter.
  std::map<std::string, std::pair<size_t, host::SearchPtr>> pending_;
  std::string scope_;
  std::vector<std::string> filters_;
  std::vector<size_t> waiting_;  // positions of the filters not yet searched, next last
  std::vector<int64_t> counts_;
  size_t outstanding_ = 0;  // counts not yet in
  Done done_;
  std::string tagPrefix_;
  uint64_t run_ = 0;
};

}  // namespace kov
