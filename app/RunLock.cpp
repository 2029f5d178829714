#include "RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kov::sim {

RunLock::RunLock(const std::string& path) {
  // A folder, a link or a file that cannot be written there is a fault to name, not a sign of
  // another run: only a lock another process holds is that.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    const int error = errno;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      problem_ = "the lock file " + path + " is a link";
    } else if (error == EISDIR) {
      problem_ = "the lock file " + path + " is a folder";
    } else {
      problem_ = "cannot open the lock file " + path + ": " + std::strerror(error);
    }
    return;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && !S_ISREG(info.st_mode)) {
    problem_ = "the lock file " + path + " is not a file";
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
  } else if (errno == EWOULDBLOCK) {
    state_ = State::InUse;
  } else {
    problem_ = "cannot lock " + path + ": " + std::strerror(errno);
  }
}

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string StoreLockPath(const std::string& storeFile) {
  std::error_code ec;
  const auto canonical = std::filesystem::weakly_canonical(storeFile, ec);
  return (ec ? storeFile : canonical.string()) + ".lock";
}

}  // namespace kov::sim
