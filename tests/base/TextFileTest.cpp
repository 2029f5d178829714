/*
 * Round-trips text through WriteTextLines, ReadTextLines and AppendTextLine. Lines are written in
 * the single-byte Windows-1252 code page, each ended by CRLF, and read back as UTF-8. Failures
 * raise ComError with the Visual Basic file error numbers: 53 for file not found, 75 for a path or
 * file access error, and 76 for path not found.
 */
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/ComError.h"
#include "support/TempFolder.h"

namespace kov {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(TextFile, WritesAnsiWithCrLfAndReadsItBack) {
  TempFolder folder;
  const std::string path = folder / "words.txt";
  WriteTextLines(path, {"caf\u00E9", "", "\u20AC 5"});
  // é becomes the byte E9 and € becomes 80, and the empty line keeps its own CRLF.
  EXPECT_EQ(ReadBytes(path), "caf\xE9\r\n\r\n\x80 5\r\n");
  EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"caf\u00E9", "", "\u20AC 5"}));
}

TEST(TextFile, ReadsEveryKindOfLineEnd) {
  TempFolder folder;
  const std::string path = folder / "mixed.txt";
  WriteBytes(path, "a\r\nb\nc\rd");
  // CRLF, LF and CR each end one line, and a last line with no ending still counts.
  EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(TextFile, AppendKeepsWhatIsThere) {
  TempFolder folder;
  const std::string path = folder / "log.txt";
  AppendTextLine(path, "one");
  AppendTextLine(path, "two");
  EXPECT_EQ(ReadBytes(path), "one\r\ntwo\r\n");
}

TEST(TextFile, AFailedReplaceLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string path = folder / "words.txt";
  WriteTextLines(path, {"one", "two"});
  WriteTextLines(path, {"three"});
  EXPECT_EQ(ReadBytes(path), "three\r\n");
  // A folder where the temporary file would go makes the write fail before the file is touched.
  std::filesystem::create_directories(TemporaryNameFor(path) + "/x");
  try {
    WriteTextLines(path, {"four"});
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
  EXPECT_EQ(ReadBytes(path), "three\r\n");
}

TEST(TextFile, FailuresRaiseVbFileErrors) {
  TempFolder folder;
  try {
    ReadTextLines(folder / "missing.txt");
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 53);
  }
#ifndef _WIN32
  // Only plain files are read, and only up to the limit: a device never ends. (Windows has no
  // such device to link to.)
  std::filesystem::create_symlink("/dev/zero", folder / "zero.txt");
  try {
    // The device link is refused as not a plain file, so it raises 53 like a missing file.
    ReadTextLines(folder / "zero.txt");
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 53);
  }
#endif
  WriteBytes(folder / "long.txt", "one\r\ntwo\r\n");
  try {
    // Ten bytes over a limit of 9 raise 75, not 53.
    ReadTextLines(folder / "long.txt", 9);
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
  try {
    // A file in a folder that does not exist raises 76.
    WriteTextLines(folder / "no-such-folder/x.txt", {"x"});
    FAIL();
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 76);
  }
}

}  // namespace
}  // namespace kov
