/*
 * Removes temporary files left by dead processes. Each entry's name is parsed into the id of the
 * process that wrote it. Entries whose process is neither this one nor still running are collected
 * during the scan and removed only after it ends.
 */
#include "StaleTemporaries.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>

#include "base/TextFile.h"

namespace kov::sim {
namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 20 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary of one of `names` (any name when empty) called `file`.
std::optional<pid_t> MakerOf(std::string file, const std::vector<std::string>& names) {
  // Only one SQLite suffix is stripped, so "store.db.12-34.tmp-wal" becomes "store.db.12-34.tmp",
  // then "store.db.12-34" once ".tmp" goes.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (file.ends_with(suffix)) {
      file.resize(file.size() - std::char_traits<char>::length(suffix));
      break;
    }
  }
  if (!file.ends_with(".tmp")) return std::nullopt;
  file.resize(file.size() - 4);
  const size_t dot = file.rfind('.');
  // A dot at 0 would leave NAME empty. The last dot splits "store.db.12-34" into name "store.db"
  // and mark "12-34"; both sides of the mark's first dash must be digits.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string name = file.substr(0, dot);
  const std::string mark = file.substr(dot + 1);
  const size_t dash = mark.find('-');
  if (dash == std::string::npos || !AllDigits(mark.substr(0, dash)) ||
      !AllDigits(mark.substr(dash + 1))) {
    return std::nullopt;
  }
  if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
    return std::nullopt;
  }
  const std::string process = mark.substr(0, dash);
  // Nine digits keep stol from overflowing. Zero is refused because kill with process 0 addresses
  // the caller's own group and would always report it running.
  if (process.size() > 9) return std::nullopt;
  const long number = std::stol(process);
  if (number <= 0 || number > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(number);
}

// Signal 0 only checks that the process exists; EPERM means it exists under another user, so its
// files stay.
bool Runs(pid_t process) { return ::kill(process, 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  std::vector<fs::path> stale;
  std::error_code ec;
  // An error opening or reading the folder ends the scan, and only what was collected before it is
  // removed.
  for (fs::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const auto maker = MakerOf(it->path().filename().string(), names);
    if (!maker || *maker == ::getpid() || Runs(*maker)) continue;
    // A folder of that name was not made by a writer of files.
    std::error_code status;
    if (it->is_directory(status)) continue;
    stale.push_back(it->path());
  }
  std::vector<std::string> removed;
  for (const fs::path& path : stale) {
    if (fs::remove(path, ec)) removed.push_back(path.string());
  }
  return removed;
}

}  // namespace kov::sim
