#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/BoundedFile.h"

namespace kov {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileBytes ReadBoundedFile(const std::string& path, uint64_t limit) {
  FileBytes result;
  // Opened without waiting, as opening a named pipe would wait for a writer; what was opened is
  // then asked what it is, so that nothing can be swapped in between the look and the read.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    result.fault = errno == ENOENT || errno == ENOTDIR ? FileFault::Missing
                   : errno == ENXIO                    ? FileFault::NotAFile
                                                       : FileFault::Unreadable;
    return result;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    result.fault = FileFault::Unreadable;
    return result;
  }
  if (!S_ISREG(status.st_mode)) {
    result.fault = FileFault::NotAFile;
    return result;
  }
  if (static_cast<uint64_t>(status.st_size) > limit) {
    result.fault = FileFault::TooLarge;
    return result;
  }
  std::string bytes(static_cast<size_t>(status.st_size) + 1, '\0');
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      // The file grew since it was measured; it is read on, up to one byte past the limit.
      if (have > limit) {
        result.fault = FileFault::TooLarge;
        return result;
      }
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(limit + 1, 2 * have + 4096)));
    }
    const ssize_t n = ::read(file.Get(), bytes.data() + have, bytes.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.fault = FileFault::Unreadable;
      return result;
    }
    have += static_cast<size_t>(n);
  }
  if (have > limit) {
    result.fault = FileFault::TooLarge;
    return result;
  }
  bytes.resize(have);
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace kov
