// Scenario runs through the kovelin-sim program itself: exit codes, transcripts and what the
// profile keeps between runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "outlook/StandInFolder.h"
#include "outlook/StoreFile.h"
#include "support/SmallStore.h"
#include "support/TestSession.h"

namespace kov {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Outcome of one simulator run: the exit code and everything it printed, with standard error
// folded into the same text by the "2>&1" in each command.
struct SimRun {
  // The process's exit status when it ended normally, or -1 when it did not (for example when a
  // signal killed it), so a comparison against 0, 1 or 2 then fails.
  int exitCode;
  std::string output;
};

// Each test gets its own TempFolder, and Sim always writes its script to the same name there, so
// failure messages read "script.txt:N" whatever the test.
class SimScriptTest : public ::testing::Test {
 protected:
  // Runs the program through the shell on a script file and collects its whole output before
  // reaping it, reading to end of file first so the child never stalls on a full pipe. The options
  // go into the command line as written, so one string may carry several flags, such as "--profile
  // P --store S".
  SimRun Sim(const std::string& script, const std::string& options = "") {
    // A later call in the same test overwrites the previous script, which is fine because each run
    // reads its file only while it is running.
    const std::string file = folder_ / "script.txt";
    WriteBytes(file, script);
    const std::string command =
        std::string(KOVELIN_SIM) + " " + options + " script " + file + " 2>&1";
    SimRun run{0, ""};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // pclose waits for the child and returns its wait status, which the macros below decode.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // Only a path: some tests create the folder themselves, others leave it to the first run that is
  // given "--profile" with it.
  std::string Profile() const { return folder_ / "profile"; }

  TempFolder folder_;
};

// Every "expect" line checks the text the commands before it printed, so an exit code of 0 means
// each expectation in the script held; the checks below look at the echo of a command and at how a
// queued answer to a dialog is reported.
TEST_F(SimScriptTest, TheCommandsRunAndPrintWhatTheyCaused) {
  const SimRun run =
      Sim("# comments and blank lines are skipped\n"
          "\n"
          "explorer open \"\\\\Personal Folders\\Inbox\"\n"
          "explorer open \"\\\\Personal Folders\\Tasks\"\n"
          "explorer activate 1\n"
          "show explorers\n"
          "expect 1: \\\\Personal Folders\\Inbox (active)\n"
          "enter \"\\\\Personal Folders\\Projects\\Apollo\"\n"
          "show folder\n"
          "expect folder: \\\\Personal Folders\\Projects\\Apollo\n"
          "expect home page: off\n"
          "view \"Unread Messages\"\n"
          "show items\n"
          "expect-not items: 25\n"
          "view Messages\n"
          "show items\n"
          "expect items: 25\n"
          "select 1 3\n"
          "expect selected: 2\n"
          "context-menu\n"
          "show commandbars\n"
          "expect no controls\n"
          "show filter\n"
          "expect filter: (no view control)\n"
          "answer \"Kovelin Organizer - Activation\" \"No to All\"\n"
          "prompt \"\\\\Personal Folders\\Calendar\"\n"
          "expect Result: 2\n"
          "show log\n"
          "expect LibZenquor.log:\n"
          "explorer close 2\n"
          "expect explorers open: 1\n"
          "wait 5\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Each script line is echoed with a "> " prefix, quoting and backslashes kept as written.
  EXPECT_NE(run.output.find("> enter \"\\\\Personal Folders\\Projects\\Apollo\""),
            std::string::npos);
  EXPECT_NE(run.output.find("Kovelin Organizer - Activation\n"), std::string::npos);
  EXPECT_NE(run.output.find("-> No to All"), std::string::npos);
}

// The host started with the add-in, the Inbox's first-entry prompt answered.
const std::string kStarted = "answer \"Kovelin Organizer - Activation\" Cancel\nstart\nwait 300\n";

// A script line that runs but does not have the expected effect ends the run with exit code 1 and
// names the file and line. kStarted is three lines long, so in the cases built on it the failing
// line is the fourth or fifth.
TEST_F(SimScriptTest, FailingLinesExitWithOneAndNameTheLine) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"explorer open\nshow folder\nexpect type: 9\n",
       "script.txt:3: failed: expected to see: type: 9"},
      {"explorer open\nshow folder\nexpect-not type: 0\n",
       "script.txt:3: failed: expected not to see: type: 0"},
      {kStarted + "options\n",
       "script.txt:4: failed: nothing was queued for the window \"Kovelin Organizer Options\""},
      {kStarted + "answer \"Kovelin Organizer Options\" Apply\noptions\n",
       "script.txt:5: failed: \"Apply\" cannot be used: it is disabled"},
      {"explorer open\noptions\n",
       "script.txt:2: failed: no command-bar control \"&Kovelin Organizer Options...\""},
      {"explorer open\nclick \"Tab&s\"\n",
       "script.txt:2: failed: no command-bar control \"Tab&s\""},
      {"explorer open\nview \"No Such View\"\n", "script.txt:2: failed: The operation failed."},
  };
  // Every case overwrites script.txt and runs without "--profile", so the cases do not depend on
  // one another's order.
  for (const auto& c : cases) {
    const SimRun run = Sim(c.script);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

// Drives the folder and top-tabs wizards entirely from queued answers, typed text and list
// actions, and then checks the tab strip that results. "--virtual-clock" goes to the program as
// given.
TEST_F(SimScriptTest, TheWizardIsDrivenFromAScript) {
  // Cancel during the analysis keeps the four senders met so far; two checked rows merge under
  // a typed caption, a double-click renames another.
  const SimRun run =
      Sim("start\n"
          "answer \"Kovelin Organizer - Activation\" Yes\n"
          "type \"Kovelin Organizer - Folder Wizard (Projects)\" Right 0\n"
          "type \"Kovelin Organizer - Folder Wizard (Projects)\" Bottom 0\n"
          "type \"Kovelin Organizer - Folder Wizard (Projects)\" Left 0\n"
          "answer \"Kovelin Organizer - Folder Wizard (Projects)\" \"Next>\"\n"
          "answer-during \"Kovelin Organizer - Top Tabs Setup (Projects)\" Cancel 5\n"
          "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
          "list \"Kovelin Organizer - Top Tabs Setup (Projects)\" check 1\n"
          "list \"Kovelin Organizer - Top Tabs Setup (Projects)\" check 2\n"
          "list \"Kovelin Organizer - Top Tabs Setup (Projects)\" uncheck 2\n"
          "list \"Kovelin Organizer - Top Tabs Setup (Projects)\" check 3\n"
          "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Merge...\"\n"
          "answer \"Kovelin Organizer - Merge Tabs\" OK\n"
          "type \"Kovelin Organizer - Rename Tab\" txtNewCaption Colleagues\n"
          "answer \"Kovelin Organizer - Rename Tab\" OK\n"
          "list \"Kovelin Organizer - Top Tabs Setup (Projects)\" dblclick 2\n"
          "type \"Kovelin Organizer - Rename Tab\" txtNewCaption Second\n"
          "answer \"Kovelin Organizer - Rename Tab\" OK\n"
          "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
          "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" Finish\n"
          "enter \"\\\\Personal Folders\\Projects\"\n"
          "wait 300\n"
          "show tabs\n"
          "quit\n",
          "--virtual-clock");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The second and third strings are rows of the setup list; the last is the final top strip, with
  // the merged caption and the renamed tab in place of the senders they replaced.
  for (const char* seen :
       {"-> Cancel (while busy)", "    [ ]   | Hugo Zimmer | 1\n", "    [ ]   | Colleagues | 2\n",
        "list: uncheck 2", "top: *All | Colleagues | Second | Hugo Zimmer\n"}) {
    EXPECT_NE(run.output.find(seen), std::string::npos) << seen << "\n" << run.output;
  }
}

// Input the program cannot use ends the run with exit code 2, and both profile files must keep
// exactly the bytes the first run left. The fifth case changes an option through the dialog before
// its bad seventh line, so it shows that the earlier changes are dropped, not written.
TEST_F(SimScriptTest, BadInputExitsWithTwoAndLeavesTheProfileAlone) {
  // A first run makes the profile.
  ASSERT_EQ(Sim("explorer open\n", "--profile " + Profile()).exitCode, 0);
  const std::string store = ReadBytes(Profile() + "/store.db");
  const std::string registry = ReadBytes(Profile() + "/registry.reg");
  // An empty baseline would let a run that wiped the files pass the byte comparisons below, so the
  // baseline must hold something.
  ASSERT_FALSE(store.empty());
  ASSERT_FALSE(registry.empty());
  struct Case {
    std::string script;
    std::string message;
  };
  // In the escaped C++ text, "a\\\\b" becomes a key with two backslashes in a row, an empty part
  // between them; "\xff\xfe" is not valid UTF-8; "dword:123" has only three of the eight digits
  // required.
  const Case cases[] = {
      {"explorer open\nfrobnicate\n", "script.txt:2: unknown command \"frobnicate\""},
      {"enter\n", "script.txt:1: wrong number of arguments for \"enter\""},
      {"explorer open \"\\\\Personal Folders\n", "script.txt:1: a quote is not closed"},
      {"expect\n", "script.txt:1: wrong number of arguments for \"expect\""},
      // Changes made before the bad line are not kept.
      {"answer \"Kovelin Organizer - Activation\" Cancel\nstart\nwait 300\n"
       "type \"Kovelin Organizer Options\" chkContextMenu 1\nanswer \"Kovelin Organizer Options\" "
       "OK\noptions\nenter \"\\\\Personal Folders\\Nowhere\"\n",
       "script.txt:7: there is no folder \\\\Personal Folders\\Nowhere"},
      {"explorer open\nexplorer activate 3\n", "script.txt:2: there is no explorer 3"},
      {"explorer open\nselect 999\n", "script.txt:2: the folder has no such item"},
      {"explorer open\nexplain x\n", "script.txt:2: explain takes an item number"},
      {"explorer open\nshow tabs --all\n", "script.txt:2: show tabs takes --counts"},
      {"explorer open\nlist \"Kovelin Organizer - Top Tabs Setup (Inbox)\" frob 1\n",
       "script.txt:2: list takes check, uncheck, select or dblclick"},
      {"explorer open\nlist \"Kovelin Organizer - Top Tabs Setup (Inbox)\" check\n",
       "script.txt:2: list check takes a row number"},
      {"explorer open\nspin \"Kovelin Organizer - Top Tabs Setup (Inbox)\" UpDownMax x\n",
       "script.txt:2: spin takes a number"},
      {"explorer open\nanswer-during \"Kovelin Organizer - Top Tabs Setup (Inbox)\" Cancel 0\n",
       "script.txt:2: answer-during takes a count of at least 1"},
      {"explorer open\nshow registry HKEY_CURRENT_USER\\Nowhere\n",
       "script.txt:2: there is no registry key HKEY_CURRENT_USER\\Nowhere"},
      // Registry data that cannot be stored as written is refused, never stored changed.
      {"explorer open\nreg set \"HKEY_CURRENT_USER\\Software\\K\" v dword:zzzzzzzz\n",
       "script.txt:2: a dword is dword: and 8 hexadecimal digits: dword:zzzzzzzz"},
      {"reg set \"HKEY_CURRENT_USER\\Software\\K\" v dword:123\n",
       "script.txt:1: a dword is dword: and 8 hexadecimal digits: dword:123"},
      {"reg set \"HKEY_CURRENT_USER\\a\\\\b\" v d\n",
       "script.txt:1: a key name has an empty part: HKEY_CURRENT_USER\\a\\\\b"},
      {"reg set \"HKEY_CURRENT_USER\\a\" v \"\xff\xfe\"\n", "script.txt:1: reg takes UTF-8 text"},
      {kStarted + "start\n", "script.txt:4: Outlook is running already: quit it first"},
  };
  // Each case is compared with the bytes taken after the first run, not with the case before it,
  // so a single case that writes to the profile fails on its own.
  for (const auto& c : cases) {
    const SimRun run = Sim(c.script, "--profile " + Profile());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(Profile() + "/store.db"), store);
    EXPECT_EQ(ReadBytes(Profile() + "/registry.reg"), registry);
  }
}

// Empties the subject of one item in the small store and checks that its line is printed as "(no
// subject)" and not left out, so the item count and the list stay aligned.
TEST_F(SimScriptTest, ShowItemsPrintsALineForEveryItemEvenWithoutASubject) {
  std::string json = outlook::FormatStore(testing::SmallStore());
  const std::string m2 = "\"Subject\": \"m2\"";
  // Without this check, find would return npos and replace would throw out_of_range instead of
  // failing the test cleanly.
  ASSERT_NE(json.find(m2), std::string::npos);
  json.replace(json.find(m2), m2.size(), "\"Subject\": \"\"");
  const std::string store = folder_ / "store.json";
  WriteBytes(store, json);
  // "--store" runs directly on the JSON store file, with no profile.
  const SimRun run = Sim("explorer open \"\\\\Mailbox\\Inbox\"\nshow items\n", "--store " + store);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("items: 5\nm1\n(no subject)\nm3\nm4\nm5\n"), std::string::npos)
      << run.output;
}

// A store.json placed in a new profile is moved into store.db on the first run. Later runs read
// only the database, and exporting it yields the original file byte for byte.
TEST_F(SimScriptTest, AProfileWithAStoreFileIsMovedIntoItsDatabaseOnce) {
  std::filesystem::create_directories(Profile());
  const std::string json = outlook::FormatStore(testing::SmallStore());
  WriteBytes(Profile() + "/store.json", json);
  const std::string script = "explorer open \"\\\\Mailbox\\Inbox\"\nshow items\nexpect m5\n";
  const SimRun first = Sim(script, "--profile " + Profile());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_FALSE(ReadBytes(Profile() + "/store.db").empty());
  // The database is what later runs read: a changed store file no longer counts.
  WriteBytes(Profile() + "/store.json", "not a store");
  const SimRun second = Sim(script, "--profile " + Profile());
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("m5"), std::string::npos) << second.output;
  // Written back as a store file, the database holds what the file held.
  const std::string exported = folder_ / "exported.json";
  const SimRun exporting = Sim("export " + exported + "\n", "--profile " + Profile());
  EXPECT_EQ(exporting.exitCode, 0) << exporting.output;
  // Byte-for-byte equality requires the export to format exactly as FormatStore does, not merely
  // to hold the same data.
  EXPECT_EQ(ReadBytes(exported), json);
}

// A file that begins with SQLite's header text but was not made by this program is refused with
// exit code 2 and left untouched. A database whose item data is damaged is reported against the
// script line that first reads those items.
TEST_F(SimScriptTest, AStoreDatabaseThatIsNotOursIsRefusedAndKept) {
  std::filesystem::create_directories(Profile());
  // The header text followed by 2000 filler bytes.
  const std::string foreign = "SQLite format 3" + std::string(2000, '\x01');
  WriteBytes(Profile() + "/store.db", foreign);
  const SimRun run = Sim("explorer open\n", "--profile " + Profile());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find(Profile() + "/store.db: is not a store database of this program"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadBytes(Profile() + "/store.db"), foreign);

  // Damage in a folder's items shows when the folder is first read.
  std::filesystem::remove(Profile() + "/store.db");
  // A fresh database with a real schema, so the damage below is the only thing wrong with it.
  ASSERT_EQ(Sim("explorer open\n", "--profile " + Profile()).exitCode, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Profile() + "/store.db").c_str(), &db), SQLITE_OK);
  // Replaces the data of every row in items with a two-byte blob.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE items SET data = x'00FF'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string damaged = ReadBytes(Profile() + "/store.db");
  const SimRun shown = Sim("explorer open\nshow items\n", "--profile " + Profile());
  EXPECT_EQ(shown.exitCode, 2) << shown.output;
  EXPECT_NE(shown.output.find("script.txt:2: " + Profile() + "/store.db: item "), std::string::npos)
      << shown.output;
  EXPECT_NE(shown.output.find("of \\\\Personal Folders\\Inbox is malformed"), std::string::npos)
      << shown.output;
  // A read that fails must not rewrite the file.
  EXPECT_EQ(ReadBytes(Profile() + "/store.db"), damaged);
}

// Scripts that are odd but valid must still exit with 0: lines made only of blanks and tabs, a run
// that ends while an answer is still queued, and opening an explorer after quit.
TEST_F(SimScriptTest, UnusualLinesAndEndingsRunCleanly) {
  struct Case {
    std::string script;
    std::string shown;
  };
  const Case cases[] = {
      // Blanks and tabs alone are an empty line.
      {"explorer open\n\t\n  \t \nshow folder\n", "folder: \\\\Personal Folders\\Inbox"},
      // The run ends without quit while the options dialog is still to come: the host shuts
      // down after the script, and the dialog prints through nothing that is gone.
      {"answer \"Kovelin Organizer Options\" OK\nstart\nclick \"&Kovelin Organizer Options...\"\n",
       "clicked Tools/&Kovelin Organizer Options..."},
      {kStarted + "quit\nexplorer open\n", "explorer 1 shows"},
  };
  for (const auto& c : cases) {
    const SimRun run = Sim(c.script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

// Each case calls the program directly, because the point of the case is the arguments themselves.
// A script path that is a folder, a profile that is a plain file, and a profile holding folders
// named like its files are all refused with exit code 2.
TEST_F(SimScriptTest, UnusableFilesAndFoldersAreRefused) {
  const std::string script = folder_ / "script.txt";
  WriteBytes(script, "explorer open\n");
  // Makes a folder named store.json inside "dirs", where the profile expects a file.
  std::filesystem::create_directories(folder_ / "dirs/store.json");
  std::filesystem::create_directories(folder_ / "dirs2/registry.reg");
  WriteBytes(folder_ / "plain", "x");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"script " + folder_.Path().string(),
       "the script " + folder_.Path().string() + " is a folder"},
      {"--profile " + folder_ / "plain" + " script " + script, "is not a folder"},
      {"--profile " + folder_ / "dirs" + " script " + script, "store.json is not a file"},
      {"--profile " + folder_ / "dirs2" + " script " + script, "registry.reg is not a file"},
  };
  for (const auto& c : cases) {
    const std::string command = std::string(KOVELIN_SIM) + " " + c.arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  // Refusing the plain file as a profile must not write to it.
  EXPECT_EQ(ReadBytes(folder_ / "plain"), "x");
}

// Each case is a store file the parser must refuse with exit code 2 and leave unchanged. head
// stops right after the root's "itemType": key, and each case supplies the value plus "}}]}",
// closing the root, the store, the stores array and the top-level object.
TEST_F(SimScriptTest, UnusualStoreFilesAreRefused) {
  // Builds 10000 nested folders, each opened inside the one before, then closes all of them, far
  // past the limit of 100 levels that the expected message names.
  const auto deep = [] {
    std::string folders;
    for (int i = 0; i < 10000; ++i)
      folders += ",\"folders\":[{\"name\":\"x\",\"entryId\":\"d\",\"itemType\":0";
    for (int i = 0; i < 10000; ++i) folders += "}]";
    return folders;
  };
  const std::string head =
      "{\"format\":\"kovelin-store/1\",\"stores\":[{\"name\":\"M\",\"storeId\":\"s\","
      "\"root\":{\"name\":\"M\",\"entryId\":\"r\",\"itemType\":";
  struct Case {
    std::string json;
    std::string message;
  };
  const Case cases[] = {
      {"{\"format\":\"kovelin-store/1\",\"stores\":[]}", "stores: must hold at least one store"},
      {head + "1e400}}]}", "number overflow"},
      {head + "0" + deep() + "}}]}", "folders are nested more than 100 deep"},
      {head + "0,\"items\":[{\"entryId\":\"i\",\"properties\":{\"FlagStatus\":99999999999}}]}}]}",
       "FlagStatus: must be from -2147483648 to 2147483647"},
      {head + "0,\"folders\":[{\"name\":\"Inbox\",\"entryId\":\"i\",\"itemType\":0}]}}]}",
       "the first store has no folder with \"defaultFolder\": 6"},
  };
  for (const auto& c : cases) {
    WriteBytes(folder_ / "odd.json", c.json);
    const SimRun run = Sim("explorer open\n", "--store " + folder_ / "odd.json");
    // Only the first 2000 characters are printed on failure, which keeps the report readable when
    // the input is this large.
    EXPECT_EQ(run.exitCode, 2) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output.substr(0, 2000);
    EXPECT_EQ(ReadBytes(folder_ / "odd.json"), c.json);
  }
}

// A registry file with an unknown root key on its second line (after the REGEDIT4 header, CR LF
// endings) is refused with the line named and its bytes kept. A store file without "stores" is
// refused as well.
TEST_F(SimScriptTest, MalformedProfileFilesAreRefused) {
  std::filesystem::create_directories(Profile());
  WriteBytes(Profile() + "/registry.reg", "REGEDIT4\r\n[HKEY_NOWHERE]\r\n");
  SimRun run = Sim("explorer open\n", "--profile " + Profile());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("registry.reg, line 2: unknown root key"), std::string::npos)
      << run.output;
  EXPECT_EQ(ReadBytes(Profile() + "/registry.reg"), "REGEDIT4\r\n[HKEY_NOWHERE]\r\n");

  WriteBytes(folder_ / "bad.json", "{\"format\":\"kovelin-store/1\"}");
  run = Sim("explorer open\n", "--store " + folder_ / "bad.json");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("bad.json: stores: is missing"), std::string::npos) << run.output;
}

// The first run changes an option through the options dialog; a second run on the same profile,
// with no host started, finds the key and value that the change left in registry.reg.
TEST_F(SimScriptTest, TheProfileKeepsTheRegistryAndStoreBetweenRuns) {
  ASSERT_EQ(Sim("answer \"Kovelin Organizer - Activation\" Cancel\nstart\nwait 300\n"
                "type \"Kovelin Organizer Options\" chkContextMenu 1\n"
                "answer \"Kovelin Organizer Options\" OK\n"
                "options\n",
                "--profile " + Profile())
                .exitCode,
            0);
  const SimRun run =
      Sim("show registry \"HKEY_CURRENT_USER\\Software\\Zenquor\\Kovelin Organizer\"\n"
          "expect [HKEY_CURRENT_USER\\Software\\Zenquor\\Kovelin Organizer\\Folders]\n"
          "expect \"AllFolders\"=\"11\"\n",
          "--profile " + Profile());
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Three runs share one profile. The first imports two mbox messages into a new folder, one of them
// with an encoded-word subject. The second groups them under their sender with a count of 2. The
// third tries to import a contact into that mail folder, and the refusal must leave store.db byte
// for byte as it was.
TEST_F(SimScriptTest, ImportedMailStaysInTheProfileForTheWizardAndAWrongFolderIsRefused) {
  const std::string mbox = folder_ / "box.mbox";
  WriteBytes(mbox,
             "From anna Tue Nov 17 13:05:00 2009\nFrom: Anna Berger <anna@example.at>\n"
             "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\n\nhi\n\n"
             "From anna Tue Nov 17 13:06:00 2009\nFrom: Anna Berger <anna@example.at>\n"
             "Subject: again\n\nhi\n");
  const SimRun imported =
      Sim("import mbox " + mbox +
              " \"\\\\Personal Folders\\Imported\"\n"
              "expect imported 2 mail items from " +
              mbox + " into \\\\Personal Folders\\Imported (a new mail folder)\n",
          "--profile " + Profile());
  ASSERT_EQ(imported.exitCode, 0) << imported.output;

  const SimRun analysed =
      Sim("analyze \"\\\\Personal Folders\\Imported\" 0\n"
          "expect Anna Berger | 2 |\n",
          "--profile " + Profile());
  EXPECT_EQ(analysed.exitCode, 0) << analysed.output;

  const std::string cards = folder_ / "cards.vcf";
  WriteBytes(cards, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe\r\nEND:VCARD\r\n");
  // Baseline taken just before the refused import, so only that run is judged.
  const std::string before = ReadBytes(Profile() + "/store.db");
  const SimRun refused = Sim("import vcard " + cards + " \"\\\\Personal Folders\\Imported\"\n",
                             "--profile " + Profile());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("import refused: \\\\Personal Folders\\Imported holds mail items, "
                                "not contact items"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(ReadBytes(Profile() + "/store.db"), before);
}

// Arguments given on the program's own command line, with no script file, must reach it unchanged
// even when they hold double quotes.
TEST_F(SimScriptTest, CommandLineArgumentsAreTakenAsTheyAre) {
  // Quotes in a file's and a folder's name reach the import and the analysis as they are.
  const std::string mbox = folder_ / "say \"hi\".mbox";
  WriteBytes(mbox,
             "From anna Tue Nov 17 13:05:00 2009\nFrom: Anna Berger <anna@example.at>\n"
             "Subject: hi\n\nhi\n");
  // Like Sim, but the arguments follow "--profile" directly instead of naming a script file.
  const auto run = [&](const std::string& arguments) {
    SimRun result{0, ""};
    const std::string command =
        std::string(KOVELIN_SIM) + " --profile " + Profile() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  };
  // The single quotes make the shell pass the double quotes and backslashes through literally, so
  // the program receives the names exactly as they are built here.
  const SimRun imported = run("import mbox '" + mbox + "' '\\\\Personal Folders\\Say \"hi\"'");
  ASSERT_EQ(imported.exitCode, 0) << imported.output;
  EXPECT_NE(imported.output.find("imported 1 mail items from " + mbox +
                                 " into \\\\Personal Folders\\Say \"hi\" (a new mail folder)"),
            std::string::npos)
      << imported.output;
  // The folder name with its quotes must match the one the import created, or the analysis would
  // not find the message.
  const SimRun analysed = run("analyze '\\\\Personal Folders\\Say \"hi\"' 0");
  EXPECT_EQ(analysed.exitCode, 0) << analysed.output;
  EXPECT_NE(analysed.output.find("Anna Berger | 1 |"), std::string::npos) << analysed.output;
}

// Every file of a folder with its bytes, to tell whether a run touched anything.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  // Maps each path under the folder to its modification time and its bytes, with folders recorded
  // as a time alone. A file rewritten with the same bytes, or a folder created or removed,
  // therefore still changes the map.
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // A count of ticks of the filesystem clock, used only to compare two snapshots taken on the
    // same machine.
    const auto time = std::filesystem::last_write_time(entry.path()).time_since_epoch().count();
    contents[entry.path().string()] =
        std::to_string(time) + ":" + (entry.is_regular_file() ? ReadBytes(entry.path()) : "");
  }
  return contents;
}

// While one run holds a profile, a second run on it is refused with exit code 2 and changes no
// file or folder there. Once the first run ends, the profile can be used again and no ".tmp" file
// remains.
TEST_F(SimScriptTest, ASecondRunOnAProfileInUseIsRefusedAndTouchesNothing) {
  // Creates the profile, so the lock file can exist.
  ASSERT_EQ(Sim("start\nquit\n", "--profile " + Profile()).exitCode, 0);
  // The first run owns the profile while it waits for its script on a pipe.
  FILE* first = popen(
      (std::string(KOVELIN_SIM) + " --profile " + Profile() + " script - >/dev/null 2>&1").c_str(),
      "w");
  ASSERT_NE(first, nullptr);
  const std::string lockFile = Profile() + "/kovelin-sim.lock";
  // The first run holds the lock once it has opened the store (waited for 60 s at most, so that
  // a first run that ended early fails the test instead of hanging it).
  bool held = false;
  // Polls about once a millisecond, up to 60000 tries. Failing to take an exclusive, non-blocking
  // flock means another process holds it; when the probe does take it, the lock is dropped again
  // at once by the close.
  for (int waited = 0; !held && waited < 60000; ++waited) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
    }
    if (!held) ::usleep(1000);
  }
  // Closing the pipe gives the waiting run end of file so it can exit before the test stops,
  // instead of being left behind.
  if (!held) pclose(first);
  ASSERT_TRUE(held) << "the first run never held the store's lock";
  // Taken only after the lock is seen, so the first run's own startup writes are already in the
  // baseline.
  const auto before = FolderContents(Profile());
  const SimRun second = Sim("start\nquit\n", "--profile " + Profile());
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.output.find("the profile " + Profile() + " is in use by another run"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(FolderContents(Profile()), before);
  // The script arrives on the first run's standard input; pclose then closes that input and waits
  // for the run to exit.
  std::fputs("start\nquit\n", first);
  const int status = pclose(first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the first run has ended the profile is free again, and no temporary file is left.
  EXPECT_EQ(Sim("start\nquit\n", "--profile " + Profile()).exitCode, 0);
  // Any path that contains ".tmp", file or folder, counts as a leftover.
  for (const auto& [path, bytes] : FolderContents(Profile())) {
    EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
  }
}

// The lock on a store file follows the file, not the profile or the spelling of the path. A second
// run with another profile that names the same file through "./" is refused, and it is admitted
// once the first run has ended.
TEST_F(SimScriptTest, TwoRunsOnOneStoreFileAreNotBothLetIn) {
  const std::string store = folder_ / "store.json";
  ASSERT_EQ(Sim("start\nquit\n", "--store " + store).exitCode, 0);
  FILE* first = popen(
      (std::string(KOVELIN_SIM) + " --store " + store + " script - >/dev/null 2>&1").c_str(), "w");
  ASSERT_NE(first, nullptr);
  // The lock file sits next to the store file, named after the canonical path of the store.
  const std::string lockFile = std::filesystem::weakly_canonical(store).string() + ".lock";
  // The first run holds the lock once it has opened the store (waited for 60 s at most, so that
  // a first run that ended early fails the test instead of hanging it).
  bool held = false;
  for (int waited = 0; !held && waited < 60000; ++waited) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
    }
    if (!held) ::usleep(1000);
  }
  if (!held) pclose(first);
  ASSERT_TRUE(held) << "the first run never held the store's lock";
  const std::string before = ReadBytes(store);
  // Another profile, and the file by another name.
  const std::string otherName = folder_ / "./store.json";
  const SimRun second = Sim("start\nquit\n", "--profile " + Profile() + " --store " + otherName);
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.output.find("the store file " + otherName + " is in use by another run"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(ReadBytes(store), before);
  std::fputs("start\nquit\n", first);
  const int status = pclose(first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Sim("start\nquit\n", "--store " + otherName).exitCode, 0);
}

// Leaves temporary files named after a process ID whose process has already ended, and expects the
// next run on the profile to remove all of them.
TEST_F(SimScriptTest, TemporariesOfARunThatDiedAreRemovedByTheNext) {
  ASSERT_EQ(Sim("start\nquit\n", "--profile " + Profile()).exitCode, 0);
  // The child exits at once and is reaped, so its ID belongs to no running process when the names
  // are made.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // The suffix has the form ".<pid>-42.tmp", and the "-wal" file follows it.
  const std::string mark = "." + std::to_string(ended) + "-42.tmp";
  const std::vector<std::string> left = {Profile() + "/store.db" + mark,
                                         Profile() + "/store.db" + mark + "-wal",
                                         Profile() + "/addin/Kovelin.so" + mark};
  for (const auto& file : left) WriteBytes(file, "x");
  ASSERT_EQ(Sim("start\nquit\n", "--profile " + Profile()).exitCode, 0);
  for (const auto& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// The snapshot writes a stand-alone HTML page: the state the page would be sent, embedded as
// KOVELIN_SNAPSHOT, and the page's own drawing code, here after the wizard is cancelled and the
// tabs are turned on.
TEST_F(SimScriptTest, ASnapshotDrawsThePage) {
  const std::string html = folder_ / "page.html";
  const SimRun run =
      Sim("start\n"
          "answer \"Kovelin Organizer - Activation\" No\n"
          "enter \"\\\\Personal Folders\\Projects\"\n"
          "wait 200\n"
          "answer \"Kovelin Organizer - Folder Wizard (Projects)\" Cancel\n"
          "click \"Tab&s\"\n"
          "wait 300\n"
          "snapshot " +
          html +
          "\n"
          "quit\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string page = ReadBytes(html);
  EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos);
  // Drawn by the live page's code from the state it would be sent: the strips' "All" tabs and
  // the view's items.
  EXPECT_NE(page.find("window.KOVELIN_SNAPSHOT = {"), std::string::npos);
  EXPECT_NE(page.find("\"caption\":\"All\""), std::string::npos);
  EXPECT_NE(page.find("\"itemCount\":40"), std::string::npos);
  EXPECT_NE(page.find("function tabControl("), std::string::npos);
}

// Adds to the second subfolder of the first store's root a view whose filter cannot be parsed.
// Showing items under that view prints the error, and switching to a valid view removes it.
TEST_F(SimScriptTest, AViewWhoseFilterCannotBeReadSaysSo) {
  outlook::StoreSet store = kov::testing::SmallStore();
  store.stores[0]->root->folders[1]->views.push_back(
      {"Broken", outlook::MakeViewXml("Broken", 0, "\"urn:schemas:httpmail:read\" = ((")});
  outlook::SaveStoreFile(store, folder_ / "small.json");
  const SimRun run =
      Sim("explorer open \"\\\\Mailbox\\Inbox\"\n"
          "view Broken\n"
          "show items\n"
          "expect The filter is not valid: \n"
          "view Messages\n"
          "show items\n"
          "expect-not The filter is not valid\n",
          "--store " + folder_ / "small.json");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A hidden message whose text ends in CR LF is printed with those characters as the escapes \r\n.
// A folder without hidden messages says so.
TEST_F(SimScriptTest, HiddenMessagesShowWithTheirLineEnds) {
  outlook::StoreSet store = kov::testing::SmallStore();
  store.stores[0]->root->folders[1]->hidden.push_back(
      {"h1", "Kovelin Organizer0Captions", "A|B\r\n"});
  outlook::SaveStoreFile(store, folder_ / "small.json");
  const SimRun run =
      Sim("show hidden \"\\\\Mailbox\\Inbox\"\n"
          "expect Kovelin Organizer0Captions: A|B\\r\\n\n"
          "show hidden \"\\\\Mailbox\\Tasks\"\n"
          "expect no hidden messages\n",
          "--store " + folder_ / "small.json" + " --version 10.0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// Every scenario under tests/scenarios passes; a first line "# options: …" gives the program's
// options for it.
TEST(Scenarios, AllPass) {
  // The scenario scripts are run in place, from the scenario folder.
  TempFolder folder;
  int ran = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KOVELIN_SCENARIO_DIR)) {
    // Only .txt files are scenarios; any other file in the folder is skipped.
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string script = ReadBytes(entry.path().string());
    std::string options;
    // rfind with position 0 only matches at the start, so this tests for a prefix. The 10
    // characters are "# options:", and the substring keeps the space after the colon, which
    // separates the options from KOVELIN_SIM in the command below. For "# options:
    // --virtual-clock\n", options is " --virtual-clock". When there is no newline, find returns
    // npos and substr takes the rest of the script.
    if (script.rfind("# options:", 0) == 0) options = script.substr(10, script.find('\n') - 10);
    const std::string command =
        std::string(KOVELIN_SIM) + options + " script " + entry.path().string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    // Both checks are needed: a run killed by a signal has no exit status to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    ++ran;
  }
  // Without a minimum, an empty or wrong scenario folder would make this test pass without running
  // anything.
  EXPECT_GE(ran, 5);
}

}  // namespace
}  // namespace kov
