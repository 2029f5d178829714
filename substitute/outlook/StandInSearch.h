// The stand-in's background searches (Application.AdvancedSearch): a search is started at once
// and answered later, from the message loop, as the host answers from its own. Every search
// pending when the loop gets to them is answered in one pass per folder by the batch counter
// (DaslBatch), since the searches of one tab bar share most of their terms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/Search.h"
#include "outlook/StoreModel.h"

namespace kov::outlook {

class StandInSearches;

class StandInResults : public host::Results {
 public:
  int32_t Count() const override { return count; }
  int32_t count = 0;
};

class StandInSearch : public host::Search, public std::enable_shared_from_this<StandInSearch> {
 public:
  enum class State { Running, Complete, Stopped };

  StandInSearch(std::weak_ptr<StandInSearches> owner, std::string scope, std::string filter,
                bool subFolders, std::string tag, std::vector<FolderData*> folders);
  std::string Tag() const override { return tag_; }
  std::string Filter() const override { return filter_; }
  std::string Scope() const override { return scope_; }
  bool SearchSubFolders() const override { return subFolders_; }
  Ref<host::Results> Results() const override { return results_; }
  void Stop() override;

  State GetState() const { return state_; }

 private:
  friend class StandInSearches;
  std::weak_ptr<StandInSearches> owner_;
  std::string scope_;
  std::string filter_;
  bool subFolders_;
  std::string tag_;
  std::vector<FolderData*> folders_;
  std::shared_ptr<StandInResults> results_ = std::make_shared<StandInResults>();
  State state_ = State::Running;
};

// The searches of one application, and the events it raises for them.
class StandInSearches : public std::enable_shared_from_this<StandInSearches> {
 public:
  // The host's own limit on searches running at once.
  static constexpr size_t kMostRunning = 100;

  StandInSearches(const StoreSet& stores, host::Application& application)
      : stores_(stores), application_(application) {}

  // As Application.AdvancedSearch: raises for a scope of no folder, a filter the engine cannot
  // read, and a 101st search while 100 run.
  host::SearchPtr Start(const std::string& scope, const std::string& filter, bool subFolders,
                        const std::string& tag);
  size_t Running() const { return running_.size(); }

 private:
  friend class StandInSearch;
  std::vector<FolderData*> FoldersOf(const std::string& scope, bool subFolders) const;
  void Stopped(const std::shared_ptr<StandInSearch>& search);
  // The loop's turn: answers every search still running, then raises their completions.
  void Answer();

  const StoreSet& stores_;
  host::Application& application_;
  std::vector<std::shared_ptr<StandInSearch>> running_;
  bool answerPosted_ = false;
};

}  // namespace kov::outlook
