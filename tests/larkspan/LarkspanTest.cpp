/*
 * Runs Larkspan against a scratch folder and a simulated registry, and checks its exit codes, the
 * manifest it copies and the entries it appends to its log. The fixture sets up a bin folder that
 * holds the program path and a fresh Outlook.exe.manifest, plus an Office11 folder as the copy
 * target. SetInstallRoot then writes the registry value that the program reads. Each test arranges
 * the registry and files before calling RunLarkspan, then reads the log back and compares the text
 * after its time stamp.
 */
#include "larkspan/Larkspan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/TestSession.h"

namespace kov::larkspan {
namespace {

using kov::testing::ReadBytes;
using kov::testing::WriteBytes;

class LarkspanTest : public kov::testing::TestSession {
 protected:
  LarkspanTest() {
    std::filesystem::create_directories(folder_ / "bin");
    std::filesystem::create_directories(folder_ / "Office11");
    Os().Modules().SetProgramPath(Program());
    WriteBytes(folder_ / "bin/Outlook.exe.manifest", "<assembly/>");
  }
  // The log sits beside the program, with the extension swapped for .err, as LogFileOf is shown to
  // do in the last test.
  std::string Program() const { return folder_ / "bin/Larkspan.exe"; }
  std::string Log() const { return folder_ / "bin/Larkspan.err"; }
  std::string Installed() const { return folder_ / "Office11/Outlook.exe.manifest"; }

  // Creates the InstallRoot key. With a path, it stores a REG_SZ whose size counts the terminating
  // NUL. With nullptr, it leaves the key without a Path value, which the failure table uses as the
  // unreadable case. The key is closed either way.
  void SetInstallRoot(const std::string* path) {
    auto& registry = Os().Registry();
    os::RegKey key = 0;
    registry.CreateKey(os::kHKeyLocalMachine,
                       "Software\\Microsoft\\Office\\11.0\\Outlook\\InstallRoot", os::kKeyAllAccess,
                       &key);
    if (path != nullptr) {
      const std::string data = *path + '\0';
      registry.SetValue(key, "Path", os::kRegSz, reinterpret_cast<const uint8_t*>(data.data()),
                        static_cast<uint32_t>(data.size()));
    }
    registry.CloseKey(key);
  }
};

TEST_F(LarkspanTest, TakesOneTrailingBackslashOffThePathAndNothingElse) {
  const std::string office = folder_ / "Office11";
  struct Case {
    std::string path;
    int exitCode;
    std::string missing;  // the path the log names; "" when the manifest is copied
  };
  // Only one trailing backslash is stripped. With two, the program looks for office plus one
  // backslash and fails. A forward slash is not stripped at all, so that path is looked up as
  // given.
  const Case cases[] = {
      {office, 0, ""},
      {office + "\\", 0, ""},
      {office + "\\\\", -1, office + "\\"},
      {office + "/", -1, office + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::remove(Log());
    // Each run starts from an old manifest, so success shows as the file being replaced and
    // failure as the old bytes left in place.
    WriteBytes(Installed(), "old manifest");
    SetInstallRoot(&c.path);
    EXPECT_EQ(RunLarkspan(), c.exitCode);
    if (c.missing.empty()) {
      EXPECT_EQ(ReadBytes(Installed()), "<assembly/>");  // an older one is replaced
      EXPECT_FALSE(std::filesystem::exists(Log()));
    } else {
      EXPECT_EQ(ReadBytes(Installed()), "old manifest");
      const std::string log = ReadBytes(Log());
      // find("] ") + 2 skips the time stamp. A failed entry ends in two line breaks, which leaves
      // a blank line after each entry.
      EXPECT_EQ(log.substr(log.find("] ") + 2),
                "The path from registry does not exist: \"" + c.missing + "\"\r\n\r\n");
    }
  }
}

TEST_F(LarkspanTest, TheFailureTable) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int exitCode;
    std::string logged;  // "" for no log
  };
  const std::string missing = folder_ / "NoOffice";
  const std::string empty;
  // Only some failures write an entry: with no key or an empty Path value the run exits with -1
  // and logs nothing, and version 5.0 exits with 0 and logs nothing.
  const Case cases[] = {
      {"Windows 2000",
       [&] {
         Os().Version().major = 5;
         Os().Version().minor = 0;
       },
       0, ""},
      {"version query fails", [&] { Os().Version().failure = 87; }, -1,
       "The operating system version could not be determined. Error number: 87.\r\n"},
      {"no Outlook 2003", [] {}, -1, ""},
      {"Path unreadable", [&] { SetInstallRoot(nullptr); }, -1,
       "The following registry key value was failed to be read: "
       "Software\\Microsoft\\Office\\11.0\\Outlook\\InstallRoot\\Path\r\n"},
      {"Path empty", [&] { SetInstallRoot(&empty); }, -1, ""},
      {"Path missing", [&] { SetInstallRoot(&missing); }, -1,
       "The path from registry does not exist: \"" + missing + "\"\r\n"},
      {"manifest missing beside the program",
       [&] {
         const std::string path = folder_ / "Office11";
         SetInstallRoot(&path);
         std::filesystem::remove(folder_ / "bin/Outlook.exe.manifest");
       },
       2,
       "The file\r\n\t\"" + folder_ / "bin/Outlook.exe.manifest" +
           "\"\r\n could not be copied to:\r\n\t\"" + folder_ / "Office11/Outlook.exe.manifest" +
           "\" Error number: 2.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart gives each case a fresh simulated system, so the program path is set again, and the
    // key and the log are cleared, before the case arranges its own state.
    Restart();
    Os().Modules().SetProgramPath(Program());
    Os().Registry().DeleteSubKey(os::kHKeyLocalMachine,
                                 "Software\\Microsoft\\Office\\11.0\\Outlook\\InstallRoot");
    std::filesystem::remove(Log());
    // The manifest is rewritten every round because the last case deletes it.
    WriteBytes(folder_ / "bin/Outlook.exe.manifest", "<assembly/>");
    c.arrange();
    EXPECT_EQ(RunLarkspan(), c.exitCode);
    const std::string log = ReadBytes(Log());
    if (c.logged.empty()) {
      EXPECT_EQ(log, "");
    } else {
      // Matches stamps such as "[3/7/04 9:05:07] ": month, day and hour without padding, a
      // two-digit year, and minutes and seconds in two digits.
      const std::regex stamp("\\[\\d{1,2}/\\d{1,2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}\\] ");
      ASSERT_TRUE(std::regex_search(log, stamp)) << log;
      // One more "\r\n" is appended to the expected text because every entry is followed by a
      // blank line.
      EXPECT_EQ(log.substr(log.find("] ") + 2), c.logged + "\r\n");
    }
  }
}

TEST_F(LarkspanTest, TwoFailedRunsAppendTwoEntries) {
  const std::string missing = folder_ / "NoOffice";
  SetInstallRoot(&missing);
  EXPECT_EQ(RunLarkspan(), -1);
  EXPECT_EQ(RunLarkspan(), -1);
  const std::string log = ReadBytes(Log());
  const std::string entry = "The path from registry does not exist: \"" + missing + "\"\r\n\r\n";
  // The first entry starts right after the first stamp, a second copy follows later, and the log
  // ends with that copy, so runs append rather than overwrite.
  EXPECT_EQ(log.find(entry), log.find("] ") + 2);
  EXPECT_NE(log.rfind(entry), log.find(entry));
  EXPECT_EQ(log.size() - log.rfind(entry), entry.size());
}

TEST(LarkspanNames, LogFileAndTimeStamp) {
  EXPECT_EQ(LogFileOf("C:\\Tools\\Larkspan.exe"), "C:\\Tools\\Larkspan.err");
  EXPECT_EQ(LogFileOf("/opt/bin/larkspan"), "/opt/bin/larkspan.err");
  // A dot in a folder name is not taken as an extension; .err is added to the last part of the
  // path only.
  EXPECT_EQ(LogFileOf("/opt/v1.2/larkspan"), "/opt/v1.2/larkspan.err");
  EXPECT_EQ(TimeStamp(2004, 3, 7, 9, 5, 7), "[3/7/04 9:05:07] ");
  EXPECT_EQ(TimeStamp(2010, 12, 31, 23, 59, 0), "[12/31/10 23:59:00] ");
}

}  // namespace
}  // namespace kov::larkspan
