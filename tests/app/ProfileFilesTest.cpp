// What a run finds in a profile besides its stores: the lock files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "RunLock.h"
#include "support/TempFolder.h"

namespace kov::sim {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

TEST(RunLockTest, OnlyALockAnotherHolderHasIsInUseAndEveryOtherFaultIsNamed) {
  TempFolder folder;
  const std::string path = folder / "run.lock";
  const std::string underAFile = folder / "file/run.lock";
  WriteBytes(folder / "file", "");
  struct Case {
    const char* what;
    std::string lockPath;
    std::function<void()> arrange;
    RunLock::State state;
    std::string problem;
  };
  int holder = -1;
  const Case cases[] = {
      {"a free lock", path, [] {}, RunLock::State::Held, ""},
      {"a lock held by another", path,
       [&] {
         holder = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
         ::flock(holder, LOCK_EX);
       },
       RunLock::State::InUse, ""},
      {"a folder", path, [&] { fs::create_directory(path); }, RunLock::State::Failed,
       "the lock file " + path + " is a folder"},
      {"a dangling link", path, [&] { fs::create_symlink(folder / "gone", path); },
       RunLock::State::Failed, "the lock file " + path + " is a link"},
      {"a place that cannot hold files", underAFile, [] {}, RunLock::State::Failed,
       "cannot open the lock file " + underAFile + ": Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    c.arrange();
    {
      const RunLock lock(c.lockPath);
      EXPECT_EQ(lock.GetState(), c.state);
      EXPECT_EQ(lock.Problem(), c.problem);
    }
    if (holder >= 0) ::close(holder);
    holder = -1;
  }
  // The link was not followed to make its target.
  EXPECT_FALSE(fs::exists(folder / "gone"));
}

TEST(RunLockTest, TwoNamesOfOneStoreFileShareOneLock) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  WriteBytes(folder / "sub/store.json", "{}");
  fs::create_symlink(folder / "sub/store.json", folder / "link.json");
  const std::string lock = StoreLockPath(folder / "sub/store.json");
  EXPECT_EQ(StoreLockPath(folder / "sub/../sub/./store.json"), lock);
  EXPECT_EQ(StoreLockPath(folder / "link.json"), lock);
  EXPECT_EQ(StoreLockPath(folder / "new.json"),
            fs::weakly_canonical(folder.Path()).string() + "/new.json.lock");
}

}  // namespace
}  // namespace kov::sim
