// Larkspan.exe itself against the real registry and file system (Wine's in CI): each case
// arranges the InstallRoot key and the folders, runs the program and reads its exit code and log.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/TempFolder.h"

namespace {

using kov::testing::ReadBytes;
using kov::testing::TempFolder;
using kov::testing::WriteBytes;

// The InstallRoot key's path under HKEY_LOCAL_MACHINE that Larkspan.exe reads its Path value from;
// the fixture deletes and rewrites it for each case.
constexpr const char* kInstallRoot = "Software\\Microsoft\\Office\\11.0\\Outlook\\InstallRoot";

// The folder of the running test executable, where Larkspan.exe is expected to sit beside it;
// GetModuleFileNameA truncates a longer path to fit the buffer.
std::string OwnFolder() {
  char path[MAX_PATH * 4] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return std::filesystem::path(path).parent_path().string();
}

class LarkspanWine : public ::testing::Test {
 protected:
  // Each case starts from a bin folder with a copy of the program and a manifest to copy, an empty
  // Office11 target folder and no InstallRoot key, so nothing from an earlier case or run remains.
  LarkspanWine() {
    std::filesystem::create_directories(folder_.Path() / "bin");
    std::filesystem::create_directories(folder_.Path() / "Office11");
    std::filesystem::copy_file(OwnFolder() + "\\Larkspan.exe", Program());
    WriteBytes(folder_ / "bin\\Outlook.exe.manifest", "<assembly/>");
    // RegDeleteKeyA removes only a key without subkeys; the key SetInstallRoot makes holds just a
    // value, so this is enough.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kInstallRoot);
  }
  ~LarkspanWine() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kInstallRoot); }

  std::string Program() const { return folder_ / "bin\\Larkspan.exe"; }
  std::string Log() const { return folder_ / "bin\\Larkspan.err"; }
  std::string Installed() const { return folder_ / "Office11\\Outlook.exe.manifest"; }

  // Creates or opens the key and, for a non-null path, writes Path as a string whose size counts
  // its terminating null; a null path leaves the key without a Path value, which the
  // unreadable-value case relies on.
  void SetInstallRoot(const std::string* path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallRoot, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (path != nullptr) {
      RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path->c_str()),
                     static_cast<DWORD>(path->size() + 1));
    }
    RegCloseKey(key);
  }

  // Starts the program with no arguments, waits for it to end and answers its exit code.
  int Run() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program's path is quoted because the temporary folder may contain spaces.
    std::string command = "\"";
    command.append(Program()).append("\"");
    // CreateProcessA may write into the command line, so it is given the string's writable buffer.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      ADD_FAILURE() << "cannot start " << Program();
      // A code no case expects, so the exit-code check fails as well.
      return 12345;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
  }

  // The log's entries without their time stamps, each checked to start with one.
  std::string Entries() {
    std::string log = ReadBytes(Log());
    // One or two digits for month, day and hour, two for year, minutes and seconds; every match
    // becomes "[] ", and an entry without a stamp keeps its text and so fails the comparison.
    const std::regex stamp("\\[\\d{1,2}/\\d{1,2}/\\d{2} \\d{1,2}:\\d{2}:\\d{2}\\] ");
    return std::regex_replace(log, stamp, "[] ");
  }

  TempFolder folder_;
};

// The exact path and one trailing backslash both copy the manifest; of a doubled backslash only
// one comes off, so the log names the path with one left; a forward slash is not taken off at all.
TEST_F(LarkspanWine, TakesOneTrailingBackslashOffThePathAndNothingElse) {
  const std::string office = folder_ / "Office11";
  struct Case {
    std::string path;
    int exitCode;
    std::string missing;  // the path the log names; "" when the manifest is copied
  };
  const Case cases[] = {
      {office, 0, ""},
      {office + "\\", 0, ""},
      {office + "\\\\", -1, office + "\\"},
      {office + "/", -1, office + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The log is removed and the target rewritten each round, so new content shows a fresh copy
    // and any log entry belongs to this case.
    std::filesystem::remove(Log());
    WriteBytes(Installed(), "older manifest");
    SetInstallRoot(&c.path);
    EXPECT_EQ(Run(), c.exitCode);
    if (c.missing.empty()) {
      EXPECT_EQ(ReadBytes(Installed()), "<assembly/>");
      EXPECT_FALSE(std::filesystem::exists(Log()));
    } else {
      EXPECT_EQ(ReadBytes(Installed()), "older manifest");
      EXPECT_EQ(Entries(),
                "[] The path from registry does not exist: \"" + c.missing + "\"\r\n\r\n");
    }
  }
}

// Without any InstallRoot key the run fails with no log, unlike a key lacking its Path value.
TEST_F(LarkspanWine, NoOutlook2003EndsWithoutALog) {
  EXPECT_EQ(Run(), -1);
  EXPECT_FALSE(std::filesystem::exists(Log()));
}

// The log is appended to, not replaced: two failing runs leave the same entry twice.
TEST_F(LarkspanWine, AMissingFolderIsLoggedAndTwoRunsAppendTwoEntries) {
  const std::string missing = folder_ / "NoOffice";
  SetInstallRoot(&missing);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Run(), -1);
  const std::string entry = "[] The path from registry does not exist: \"" + missing + "\"\r\n\r\n";
  EXPECT_EQ(Entries(), entry + entry);
}

TEST_F(LarkspanWine, AMissingManifestEndsWithTheSystemErrorNumber) {
  const std::string path = folder_ / "Office11";
  SetInstallRoot(&path);
  std::filesystem::remove(folder_ / "bin\\Outlook.exe.manifest");
  // The exit code is the system error number, which the log entry repeats.
  EXPECT_EQ(Run(), 2);  // ERROR_FILE_NOT_FOUND
  EXPECT_EQ(Entries(), "[] The file\r\n\t\"" + folder_ / "bin\\Outlook.exe.manifest" +
                           "\"\r\n could not be copied to:\r\n\t\"" +
                           folder_ / "Office11\\Outlook.exe.manifest" +
                           "\" Error number: 2.\r\n\r\n");
}

TEST_F(LarkspanWine, AnUnreadablePathValueIsLogged) {
  SetInstallRoot(nullptr);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Entries(), std::string("[] The following registry key value was failed to be read: ") +
                           kInstallRoot + "\\Path\r\n\r\n");
}

}  // namespace
