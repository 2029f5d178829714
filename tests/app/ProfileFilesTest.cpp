// What a run finds in a profile besides its stores: the lock files, temporaries that runs before
// it left, and the add-in it installs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "Installer.h"
#include "RunLock.h"
#include "StaleTemporaries.h"
#include "support/TempFolder.h"

namespace kov::sim {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Each case prepares the lock path with `arrange`, then opens a RunLock in an inner scope so that
// its destructor runs before the next case starts. Only a lock that another open file holds gives
// InUse. A folder, a link or a parent that is a regular file each give Failed, with a problem text
// naming the path.
TEST(RunLockTest, OnlyALockAnotherHolderHasIsInUseAndEveryOtherFaultIsNamed) {
  TempFolder folder;
  const std::string path = folder / "run.lock";
  // "file" is written as a regular file just below, so opening anything beneath it fails with
  // ENOTDIR, whose strerror text is "Not a directory".
  const std::string underAFile = folder / "file/run.lock";
  WriteBytes(folder / "file", "");
  struct Case {
    const char* what;
    std::string lockPath;
    std::function<void()> arrange;
    RunLock::State state;
    std::string problem;
  };
  // The second case opens the lock file here and takes an exclusive flock. flock locks belong to
  // the open file description, so the RunLock's own open of the same file finds it taken even
  // inside this process.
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
    // This clears the folder or link an earlier case left at `path`, so each case starts from
    // nothing there. remove_all on a symlink removes the link and leaves its target alone.
    fs::remove_all(path);
    c.arrange();
    {
      const RunLock lock(c.lockPath);
      EXPECT_EQ(lock.GetState(), c.state);
      EXPECT_EQ(lock.Problem(), c.problem);
    }
    // Closing the descriptor drops its flock, so the next case finds the lock free. Setting
    // `holder` back to -1 makes sure only the case that opened it closes it.
    if (holder >= 0) ::close(holder);
    holder = -1;
  }
  // The link was not followed to make its target.
  EXPECT_FALSE(fs::exists(folder / "gone"));
}

// A relative spelling and a symlink both resolve to sub/store.json, and each yields the same lock
// path. A store that does not exist yet still gets a lock path: the canonical folder joined with
// its name plus ".lock", so folder/new.json maps to <canonical folder>/new.json.lock.
TEST(RunLockTest, TwoNamesOfOneStoreFileShareOneLock) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  WriteBytes(folder / "sub/store.json", "{}");
  fs::create_symlink(folder / "sub/store.json", folder / "link.json");
  const std::string lock = StoreLockPath(folder / "sub/store.json");
  EXPECT_EQ(StoreLockPath(folder / "sub/../sub/./store.json"), lock);
  EXPECT_EQ(StoreLockPath(folder / "link.json"), lock);
  // The temporary folder may itself sit behind a link, so the expected path is resolved the same
  // way before it is compared.
  EXPECT_EQ(StoreLockPath(folder / "new.json"),
            fs::weakly_canonical(folder.Path()).string() + "/new.json.lock");
}

// A process id no process has: one that has ended.
pid_t EndedProcess() {
  // The child exits at once. _exit skips the atexit handlers and test teardown that the child
  // copied from the parent. Once waitpid has reaped it, the returned id names no running process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(StaleTemporariesTest, TemporariesOfEndedProcessesAreRemovedAndNothingElse) {
  TempFolder folder;
  const std::string dead = std::to_string(EndedProcess());
  const std::string self = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  const std::set<std::string> stale = {
      "store.db." + dead + "-123.tmp",     "store.db." + dead + "-123.tmp-wal",
      "store.db." + dead + "-123.tmp-shm", "store.db." + dead + "-123.tmp-journal",
      "registry.reg." + dead + "-9.tmp",
  };
  // Each of these misses one rule: a live pid (this process or its parent), a pid or counter that
  // is not a number, an unknown suffix, no pid part at all, or a base name that is not in the
  // list.
  const std::set<std::string> kept = {
      "store.db",
      "store.db-wal",
      "store.db.tmp",
      "store.db." + self + "-1.tmp",
      "store.db." + parent + "-1.tmp",
      "store.db.x-1.tmp",
      "store.db." + dead + "-x.tmp",
      "store.db." + dead + "-1.tmp-other",
      "notes.txt." + dead + "-1.tmp",  // not a file of the profile's own
  };
  for (const auto& name : stale) WriteBytes(folder / name, "x");
  for (const auto& name : kept) WriteBytes(folder / name, "x");
  // A directory with a stale name is left in place, so only files are removed. That is why it is
  // added to `expected` below.
  fs::create_directory(folder / ("store.db." + dead + "-7.tmp"));
  const auto removed = RemoveStaleTemporaries(folder.Path().string(), {"store.db", "registry.reg"});
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    left.insert(entry.path().filename().string());
  }
  std::set<std::string> expected = kept;
  expected.insert("store.db." + dead + "-7.tmp");
  EXPECT_EQ(left, expected);
  // The return value lists each file that was removed, so its size matches the five stale names.
  EXPECT_EQ(removed.size(), stale.size());
  // Without names, a temporary of any file goes.
  RemoveStaleTemporaries(folder.Path().string());
  EXPECT_FALSE(fs::exists(folder / ("notes.txt." + dead + "-1.tmp")));
}

// The first call's target lies beneath a regular file, so the copy fails with ENOTDIR and the
// message names both ends of the copy. The second call uses a source folder that has no
// Kovelin.so. The last check counts one entry, only "file", so neither call left an add-in folder
// or a partial copy behind.
TEST(InstallerTest, AnAddinThatCannotBeInstalledSaysWhatFailed) {
  TempFolder folder;
  // KOVELIN_SIM is the built program's path, and its folder is where Kovelin.so is taken from.
  const std::string program = std::filesystem::path(KOVELIN_SIM).parent_path().string();
  WriteBytes(folder / "file", "");
  EXPECT_EQ(InstallAddin(program, folder / "file/addin"),
            "cannot copy " + program + "/Kovelin.so to " + (folder / "file/addin") +
                "/Kovelin.so: Not a directory");
  EXPECT_EQ(InstallAddin(folder.Path().string(), folder / "addin"),
            (folder / "Kovelin.so") + " is missing");
  // Nothing half-copied stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kov::sim
