/*
 * Checks ReadBoundedFile against a table of paths built in a temporary folder. Each entry names
 * the fault and the bytes the call must return. The paths cover plain files, a link to a file, a
 * dangling link, a path through a file, the folder itself, a link to a device, and a named pipe
 * with a link to it. Every faulted case expects empty bytes. A second test checks the wording
 * FileFaultText gives each fault.
 */
#include "base/BoundedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace kov {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

TEST(BoundedFile, ReadsOnlyPlainFilesUpToTheLimit) {
  TempFolder folder;
  WriteBytes(folder / "ten.txt", "0123456789");
  WriteBytes(folder / "empty.txt", "");
  std::filesystem::create_symlink(folder / "ten.txt", folder / "link.txt");
  // A link whose target is absent counts as Missing, the same as an absent file.
  std::filesystem::create_symlink(folder / "missing.txt", folder / "dangling.txt");
  // The device never ends, so it must be refused as NotAFile rather than read up to the limit.
  std::filesystem::create_symlink("/dev/zero", folder / "zero.txt");
  // A pipe nobody writes to: opening it the ordinary way would wait for good.
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "pipe.txt", folder / "pipe-link.txt");
  struct Case {
    std::string name;
    uint64_t limit;
    FileFault fault;
    std::string bytes;
  };
  // The limit is inclusive: the ten-byte file reads whole at 10 and is TooLarge at 9.
  const Case cases[] = {
      {"ten.txt", 10, FileFault::None, "0123456789"},
      {"ten.txt", 9, FileFault::TooLarge, ""},
      {"empty.txt", 0, FileFault::None, ""},
      {"link.txt", 100, FileFault::None, "0123456789"},
      {"missing.txt", 100, FileFault::Missing, ""},
      {"dangling.txt", 100, FileFault::Missing, ""},
      {"ten.txt/inside", 100, FileFault::Missing, ""},
      {"", 100, FileFault::NotAFile, ""},  // the folder itself
      {"zero.txt", 100, FileFault::NotAFile, ""},
      {"pipe.txt", 100, FileFault::NotAFile, ""},
      {"pipe-link.txt", 100, FileFault::NotAFile, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " within " + std::to_string(c.limit));
    const FileBytes read = ReadBoundedFile(folder / c.name, c.limit);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.bytes, c.bytes);
  }
}

TEST(BoundedFile, SaysWhatIsWrongInPlainWords) {
  EXPECT_EQ(FileFaultText(FileFault::None, 1), "");
  EXPECT_EQ(FileFaultText(FileFault::Missing, 1), "does not exist");
  EXPECT_EQ(FileFaultText(FileFault::NotAFile, 1), "is not a file");
  // 16 * 1024 * 1024 = 16777216 is worded in MB, while 1000 stays in bytes.
  EXPECT_EQ(FileFaultText(FileFault::TooLarge, 16 * 1024 * 1024), "is larger than 16 MB");
  EXPECT_EQ(FileFaultText(FileFault::TooLarge, 1000), "is larger than 1000 bytes");
  EXPECT_EQ(FileFaultText(FileFault::Unreadable, 1), "cannot be read");
}

}  // namespace
}  // namespace kov
