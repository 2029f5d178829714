#include "tabbar/CountSearches.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"

namespace kov {
namespace {

// Tags differ between the counters of several windows' bars, which all hear every completion.
std::string NextTagPrefix() {
  static uint64_t counters = 0;
  return "Kovelin.Count." + std::to_string(++counters) + ".";
}

}  // namespace

CountSearches::CountSearches(host::ApplicationPtr application)
    : application_(std::move(application)), tagPrefix_(NextTagPrefix()) {
  completeId_ = application_->AdvancedSearchComplete.Connect(
      [this](const host::SearchPtr& search) { Completed(search); });
}

CountSearches::~CountSearches() {
  try {
    Cancel();
    application_->AdvancedSearchComplete.Disconnect(completeId_);
  } catch (...) {
    // Going away: a host that fails to stop a search has nothing left to tell us.
  }
}

void CountSearches::Run(const host::FolderPtr& folder, const std::vector<std::string>& filters,
                        Done done) {
  Cancel();
  ++run_;
  // Folder paths in single quotes, as the host asks, so that a name with a comma stays whole.
  scope_ = "'" + folder->FolderPath() + "'";
  filters_ = filters;
  counts_.assign(filters.size(), -1);
  waiting_.clear();
  outstanding_ = 0;
  int64_t all = -1;
  for (size_t i = filters.size(); i-- > 0;) {
    if (Trim(filters[i]).empty()) {
      if (all < 0) all = folder->Items()->Count();
      counts_[i] = all;
    } else {
      waiting_.push_back(i);
      ++outstanding_;
    }
  }
  done_ = std::move(done);
  StartMore();
  if (outstanding_ == 0) Finish();
}

void CountSearches::Cancel() {
  auto pending = std::move(pending_);
  pending_.clear();
  waiting_.clear();
  outstanding_ = 0;
  done_ = nullptr;
  for (auto& [tag, entry] : pending) {
    try {
      entry.second->Stop();
    } catch (...) {
      // A search the host ended meanwhile: its completion is ignored all the same.
    }
  }
}

void CountSearches::StartMore() {
  const uint64_t run = run_;
  while (!waiting_.empty() && pending_.size() < kMostPending && run == run_) {
    const size_t index = waiting_.back();
    waiting_.pop_back();
    const std::string tag = tagPrefix_ + std::to_string(run_) + "." + std::to_string(index);
    try {
      pending_[tag] = {index, application_->AdvancedSearch(scope_, filters_[index], false, tag)};
    } catch (const ComError&) {
      // A filter the host cannot read has no count; the other tabs still get theirs.
      --outstanding_;
    }
  }
}

void CountSearches::Completed(const host::SearchPtr& search) {
  try {
    if (!search) return;
    const auto found = pending_.find(search->Tag());
    if (found == pending_.end()) return;  // another's search, or one of ours that was stopped
    const size_t index = found->second.first;
    pending_.erase(found);
    --outstanding_;
    try {
      counts_[index] = search->Results()->Count();
    } catch (...) {
      HandleError(G().gobjLib.get(), "CountSearches.Completed");
    }
    StartMore();
    if (outstanding_ == 0 && pending_.empty() && waiting_.empty()) Finish();
  } catch (...) {
    HandleError(G().gobjLib.get(), "CountSearches.Completed");
  }
}

void CountSearches::Finish() {
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(counts_);
}

}  // namespace kov
