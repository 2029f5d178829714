// One run at a time on a profile or a store file: an exclusive lock on a small file beside it,
// held for the whole run (its Outlook processes share it) and released by the system however the
// run ends. The lock file is left in place: removing it would let a run that opened it before the
// removal and one that made it anew both hold a lock.
#pragma once

#include <string>

namespace kov::sim {

class RunLock {
 public:
  enum class State { Held, InUse, Failed };

  // Takes the lock on the file at `path`, creating it when missing. A link is not followed.
  explicit RunLock(const std::string& path);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  State GetState() const { return state_; }
  // Why the lock could not be taken when the state is Failed ("the lock file … is a folder").
  const std::string& Problem() const { return problem_; }

 private:
  int fd_ = -1;
  State state_ = State::Failed;
  std::string problem_;
};

// The lock file of a store file named on the command line: beside the file as the system finds
// it, so that two names of one file (a link, "./") share one lock.
std::string StoreLockPath(const std::string& storeFile);

}  // namespace kov::sim
