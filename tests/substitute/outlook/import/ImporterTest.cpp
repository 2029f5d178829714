/*
 * Drives ImportInto end to end. Each test writes Maildir trees or mbox, vCard or iCalendar files
 * into a TempFolder and imports them into a fresh SmallStore. It then checks the target folder,
 * the ImportReport counts, skipped entries and notes, or the ImportFormatError message. Find
 * locates a folder by its path, refused imports must leave the FormatStore text unchanged, and the
 * permission test runs the import in a forked child without superuser rights. One optional test
 * reads reference data only when its directory exists.
 */
#include "outlook/import/Importer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "outlook/StoreFile.h"
#include "support/SmallStore.h"
#include "support/TempFolder.h"

namespace kov::outlook::import {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Visits every folder ForEachFolder offers; if a path repeats the last match wins, and null means
// no folder had that path.
FolderData* Find(const StoreSet& stores, const std::string& path) {
  FolderData* found = nullptr;
  stores.ForEachFolder([&](FolderData& folder) {
    if (folder.Path() == path) found = &folder;
  });
  return found;
}

// A minimal message with From and Subject headers; the blank line separates the headers from the
// one-line body.
std::string Message(const std::string& subject) {
  return "From: Anna <anna@example.at>\nSubject: " + subject + "\n\nbody\n";
}

// A Maildir++ tree: the top Maildir and one sub-folder, with a message delivered halfway, a
// stray file beside the Maildir folders and a link to a message that is gone.
void WriteMaildir(const fs::path& root) {
  for (const char* folder : {"cur", "new", "tmp", ".Lists/cur", ".Lists/new"}) {
    fs::create_directories(root / folder);
  }
  // The part after ":2," carries Maildir flags, such as S for seen and F for flagged.
  WriteBytes((root / "cur/1.M1:2,S").string(), Message("read"));
  WriteBytes((root / "cur/2.M2:2,F").string(), Message("flagged"));
  // Starts with a blank line, so the message has no headers and is skipped.
  WriteBytes((root / "cur/3.M3:2,S").string(), "\n\nnot a message\n");
  WriteBytes((root / "new/4.M4").string(), Message("new"));
  WriteBytes((root / "tmp/5.M5").string(), Message("half"));
  WriteBytes((root / ".Lists/cur/6.M6:2,RS").string(), Message("replied"));
  WriteBytes((root / "stray").string(), Message("stray"));
  // The link points at a path that is never created, so it dangles.
  fs::create_symlink(root / "gone", root / "cur/7.M7:2,S");
}

TEST(ImporterTest, AMaildirTreeGoesIntoANewMailFolderWithWhatWasLeftOutNamed) {
  TempFolder temp;
  WriteMaildir(temp.Path());
  StoreSet stores = testing::SmallStore();
  // Neither the target folder nor its parent Lists exists yet, so both are made.
  const ImportReport report =
      ImportInto(stores, ImportFormat::Maildir, temp.Path().string(), "\\\\Mailbox\\Lists\\Anna");

  EXPECT_TRUE(report.created);
  // Four messages are read: the S and F messages in cur, the one in new and the replied one from
  // .Lists; the other four entries are skipped.
  EXPECT_EQ(report.read, 4);
  const FolderData* folder = Find(stores, "\\\\Mailbox\\Lists\\Anna");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->itemType, 0);
  EXPECT_EQ(Find(stores, "\\\\Mailbox\\Lists")->itemType, 0);
  ASSERT_EQ(folder->items.size(), 4u);
  std::vector<std::string> seen;
  for (const auto& item : folder->items) {
    EXPECT_FALSE(item->entryId.empty());
    seen.push_back(item->Find(Prop::Subject)->ToString() + " " +
                   item->Find(Prop::UnRead)->ToString() + " " +
                   item->Find(Prop::FlagStatus)->ToString());
  }
  // The sub-folder's message lands in the same target folder and comes first. S gives UnRead
  // False, the F-only and new messages stay unread, and F sets FlagStatus 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"replied False 0", "read False 0", "flagged True 2",
                                            "new True 0"}));
  // Skipped entries are named by their path inside the Maildir.
  ASSERT_EQ(report.skipped.size(), 4u);
  EXPECT_EQ(report.skipped[0].what, "cur/7.M7:2,S");
  EXPECT_EQ(report.skipped[0].why, "a link to nothing");
  EXPECT_EQ(report.skipped[1].what, "cur/3.M3:2,S");
  EXPECT_EQ(report.skipped[2].what, "stray");
  EXPECT_EQ(report.skipped[2].why, "not in a cur/ or new/ folder");
  EXPECT_EQ(report.skipped[3].why, "still being delivered (in tmp/)");
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0], "messages marked replied (R), a mark the stand-in does not keep: 1");
}

// The import's report as lines ("read N", then "WHAT: WHY" for each entry left out), made by a
// process that is not the superuser: the superuser reads a folder whatever its permissions say.
std::vector<std::string> ReportOfAnotherUser(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return {"no pipe"};
  // The child imports and writes its report into the pipe. The parent reads until the child's
  // write end closes, then reaps the child.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // Only when running as root: the group is dropped first and then the user, because after
    // setuid the process could no longer change its group. If either call fails, the child exits
    // with no report.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    std::string text;
    try {
      StoreSet stores = testing::SmallStore();
      const ImportReport report =
          ImportInto(stores, ImportFormat::Maildir, path, "\\\\Mailbox\\Imported");
      text = "read " + std::to_string(report.read) + "\n";
      for (const auto& skipped : report.skipped) text += skipped.what + ": " + skipped.why + "\n";
    } catch (const std::exception& e) {
      text = std::string("refused: ") + e.what() + "\n";
    }
    // _exit runs none of the atexit handlers or static destructors the child inherited from the
    // parent process.
    const ssize_t written = ::write(fds[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  // Reads until end of file, which comes only once the child's end closes, because the parent
  // closed its own write end first.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::vector<std::string> lines;
  // Splits the text on newlines; each line the child writes ends in one.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The first line ("read N" or "refused: ...") stays in place and the rest are sorted, so the
  // expectation does not depend on the order entries were skipped in.
  std::sort(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
  return lines;
}

TEST(ImporterTest, AMaildirIsNeverLeftAndWhatIsLeftOutIsNamedByItsPathInsideIt) {
  TempFolder temp;
  // The Maildir sits one level inside the temp folder, so outside.eml beside it lies outside the
  // Maildir.
  const fs::path root = temp.Path() / "mail";
  for (const char* folder : {"cur", "new", ".Locked/cur"}) fs::create_directories(root / folder);
  WriteBytes((root / "cur/1.M1:2,S").string(), Message("one"));
  WriteBytes((root / ".Locked/cur/2.M2:2,S").string(), Message("locked"));
  WriteBytes((temp.Path() / "outside.eml").string(), Message("outside"));
  fs::create_symlink("/etc/passwd", root / "new/passwd");
  fs::create_symlink("../../outside.eml", root / "new/up");
  fs::create_symlink("../cur/1.M1:2,S", root / "new/again");  // a link inside: read
  fs::create_symlink("../cur", root / "new/folder");
  // A named pipe is not a regular file, so it must be reported and not opened.
  ASSERT_EQ(::mkfifo((root / "cur/pipe").c_str(), 0600), 0);
  // .Locked gets no permissions at all, and the child is not the superuser, so it cannot open the
  // folder.
  fs::permissions(root / ".Locked", fs::perms::none);
  const std::vector<std::string> report = ReportOfAnotherUser(root.string() + "/");
  // Permissions are restored before any checks, so the temp folder can still be removed
  // afterwards.
  fs::permissions(root / ".Locked", fs::perms::owner_all);
  // "read 2" counts cur/1.M1:2,S and new/again, a link to that same message. The trailing slash on
  // the given path does not change the reported names.
  EXPECT_EQ(report, (std::vector<std::string>{
                        "read 2",
                        ".Locked/: cannot be read: Permission denied",
                        "cur/pipe: not a file",
                        "new/folder: a link to something other than a file",
                        "new/passwd: a link out of the Maildir",
                        "new/up: a link out of the Maildir",
                    }));
}

TEST(ImporterTest, AnMboxFileAddsToAnExistingMailFolderAndNamesTheMessageItSkipped) {
  TempFolder temp;
  WriteBytes(temp / "box", "From anna Tue Nov 17 13:05:00 2009\n" + Message("one") +
                               "\nFrom x Tue Nov 17 13:06:00 2009\n\nno headers\n");
  StoreSet stores = testing::SmallStore();
  const size_t before = Find(stores, "\\\\Mailbox\\Inbox")->items.size();
  const ImportReport report =
      ImportInto(stores, ImportFormat::Mbox, temp / "box", "\\\\Mailbox\\Inbox");
  // Inbox already exists, so nothing is created and the message is appended at its end.
  EXPECT_FALSE(report.created);
  EXPECT_EQ(report.read, 1);
  const FolderData* inbox = Find(stores, "\\\\Mailbox\\Inbox");
  ASSERT_EQ(inbox->items.size(), before + 1);
  EXPECT_EQ(inbox->items.back()->Find(Prop::Subject)->ToString(), "one");
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].what, "message 2 (line 7)");
}

// A folder path `levels` deep, the store's root counting as the first.
std::string PathOfLevels(int levels) {
  // PathOfLevels(1) is \\Mailbox and PathOfLevels(3) is \\Mailbox\F2\F3.
  std::string path = "\\\\Mailbox";
  for (int level = 2; level <= levels; ++level) path += "\\F" + std::to_string(level);
  return path;
}

TEST(ImporterTest, AFolderIsMadeAsDeepAsAStoreFileMayNestIt) {
  TempFolder temp;
  WriteBytes(temp / "box", "From anna Tue Nov 17 13:05:00 2009\n" + Message("deep"));
  StoreSet stores = testing::SmallStore();
  const ImportReport report =
      ImportInto(stores, ImportFormat::Mbox, temp / "box", PathOfLevels(kMaxFolderDepth));
  EXPECT_TRUE(report.created);
  ASSERT_NE(Find(stores, PathOfLevels(kMaxFolderDepth)), nullptr);
  // What was made is written out and read back like any store.
  EXPECT_EQ(FormatStore(ParseStore(FormatStore(stores), "export")), FormatStore(stores));
}

TEST(ImporterTest, InputRefusedAsAWholeLeavesTheStoresAsTheyWere) {
  TempFolder temp;
  WriteMaildir(temp / "mail");
  fs::create_directories(temp / "plain");
  WriteBytes(temp / "cal.ics",
             "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\nEND:VTODO\r\n"
             "END:VCALENDAR\r\n");
  struct Case {
    ImportFormat format;
    std::string path;
    std::string folder;
  };
  const Case cases[] = {
      {ImportFormat::Maildir, temp / "plain", "\\\\Mailbox\\New"},        // not a Maildir
      {ImportFormat::Maildir, temp / "missing", "\\\\Mailbox\\New"},      // nothing there
      {ImportFormat::Mbox, temp / "mail", "\\\\Mailbox\\New"},            // a folder
      {ImportFormat::Mbox, temp / "cal.ics", "\\\\Mailbox\\New"},         // not an mbox file
      {ImportFormat::Maildir, temp / "mail", "\\\\Mailbox\\Contacts"},    // contacts folder
      {ImportFormat::ICalendar, temp / "cal.ics", "\\\\Mailbox\\Inbox"},  // mail folder
      {ImportFormat::Maildir, temp / "mail", "\\\\Nowhere\\Inbox"},       // no such store
      {ImportFormat::Maildir, temp / "mail", "Mailbox\\Inbox"},           // not a folder path
      {ImportFormat::Maildir, temp / "mail", "\\\\"},                     // no store named
      {ImportFormat::Maildir, temp / "mail", "\\\\\\Inbox"},              // an empty store name
      {ImportFormat::Maildir, temp / "mail", PathOfLevels(kMaxFolderDepth + 1)},  // too deep
  };
  // Each case gets a fresh store and compares its formatted text before and after the refused
  // import.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " -> " + c.folder);
    StoreSet stores = testing::SmallStore();
    const std::string before = FormatStore(stores);
    EXPECT_THROW(ImportInto(stores, c.format, c.path, c.folder), ImportFormatError);
    EXPECT_EQ(FormatStore(stores), before);
  }
}

TEST(ImporterTest, OnlyAPlainFileIsImportedAndItsFaultNamed) {
  TempFolder temp;
  // Neither a pipe nobody writes to nor a device that never ends is waited on or read.
  ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", temp / "zero");
  // Composing temp / "pipe is not a file" gives the path text followed by " is not a file", which
  // is exactly the expected message.
  const std::pair<std::string, std::string> cases[] = {
      {temp / "pipe", temp / "pipe is not a file"},
      {temp / "zero", temp / "zero is not a file"},
      {temp / "missing", temp / "missing does not exist"},
  };
  // Every file format refuses these inputs with the same message.
  for (const ImportFormat format :
       {ImportFormat::Mbox, ImportFormat::VCard, ImportFormat::ICalendar}) {
    for (const auto& [path, message] : cases) {
      SCOPED_TRACE(path);
      StoreSet stores = testing::SmallStore();
      try {
        ImportInto(stores, format, path, "\\\\Mailbox\\New");
        ADD_FAILURE() << "imported";
      } catch (const ImportFormatError& e) {
        EXPECT_EQ(std::string(e.what()), message);
      }
    }
  }
}

TEST(ImporterTest, LongImportsOfEveryFileFormatSayHowFarTheyHaveCome) {
  TempFolder temp;
  std::string mbox, cards, calendar = "BEGIN:VCALENDAR\r\n";
  // 1500 entries of each kind, so each import gives exactly one progress line, telling of 1000
  // read out of 1500.
  for (int i = 0; i < 1500; ++i) {
    const std::string n = std::to_string(i);
    mbox += "From anna Tue Nov 17 13:05:00 2009\n" + Message(n) + "\n";
    cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna " + n + "\r\nEND:VCARD\r\n";
    calendar += "BEGIN:VEVENT\r\nSUMMARY:" + n + "\r\nDTSTART:20240101T100000Z\r\nEND:VEVENT\r\n";
  }
  WriteBytes(temp / "box", mbox);
  WriteBytes(temp / "cards.vcf", cards);
  WriteBytes(temp / "cal.ics", calendar + "END:VCALENDAR\r\n");
  const std::tuple<ImportFormat, std::string, std::string> cases[] = {
      {ImportFormat::Mbox, temp / "box", "read 1000 of 1500 messages ("},
      {ImportFormat::VCard, temp / "cards.vcf", "read 1000 of 1500 cards ("},
      {ImportFormat::ICalendar, temp / "cal.ics", "read 1000 of 1500 calendar entries ("},
  };
  for (const auto& [format, path, line] : cases) {
    SCOPED_TRACE(path);
    StoreSet stores = testing::SmallStore();
    std::vector<std::string> heard;
    const ImportReport report = ImportInto(stores, format, path, "\\\\Mailbox\\New",
                                           [&](const std::string& text) { heard.push_back(text); });
    EXPECT_EQ(report.read, 1500);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].substr(0, line.size()), line);
    // Each line ends with a rate closed by " a second)".
    EXPECT_TRUE(heard[0].ends_with(" a second)")) << heard[0];
  }
}

TEST(ImporterTest, ACalendarFileIntoATaskFolderTakesItsToDosAndCountsWhatItLeftOut) {
  TempFolder temp;
  // One event, one completed to-do and one journal, imported into the task folder.
  WriteBytes(temp / "cal.ics",
             "BEGIN:VCALENDAR\r\n"
             "BEGIN:VEVENT\r\nSUMMARY:e\r\nDTSTART:20240101T100000Z\r\nEND:VEVENT\r\n"
             "BEGIN:VTODO\r\nSUMMARY:todo\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
             "BEGIN:VJOURNAL\r\nSUMMARY:j\r\nEND:VJOURNAL\r\n"
             "END:VCALENDAR\r\n");
  StoreSet stores = testing::SmallStore();
  const size_t before = Find(stores, "\\\\Mailbox\\Tasks")->items.size();
  const ImportReport report =
      ImportInto(stores, ImportFormat::ICalendar, temp / "cal.ics", "\\\\Mailbox\\Tasks");
  EXPECT_FALSE(report.created);
  // Only the to-do is read; the event and the journal go into notes as counts, not into skipped.
  EXPECT_EQ(report.read, 1);
  const FolderData* tasks = Find(stores, "\\\\Mailbox\\Tasks");
  ASSERT_EQ(tasks->items.size(), before + 1);
  // COMPLETED maps to status 2.
  EXPECT_EQ(tasks->items.back()->Find(Prop::Status)->ToLong(), 2);
  EXPECT_EQ(report.notes,
            (std::vector<std::string>{"events (VEVENT) left out, for a calendar folder: 1",
                                      "journal entries (VJOURNAL) left out: 1"}));
}

// The public sets beside the project, read as a person would; skipped where they are absent.
TEST(ImporterTest, ReferenceCorporaReadWithTheCountsTheirSourcesState) {
  // The directory comes from a compile-time macro; the test is skipped when it is not a directory.
  const fs::path data = KOVELIN_REFERENCE_DATA;
  if (!fs::is_directory(data)) GTEST_SKIP() << "no reference data at " << data;
  struct Case {
    ImportFormat format;
    std::string path;
    int32_t read;
    size_t skipped;
  };
  const Case cases[] = {
      {ImportFormat::Maildir, "notmuch/test/corpora/lkml", 210, 0},
      {ImportFormat::VCard,
       "api-daemon/services/contacts/client/test/contacts_vcf_extracted_from_contact_data_js.vcf",
       200, 0},
      {ImportFormat::VCard, "api-daemon/services/contacts/test-fixtures/contacts_2000.vcf", 2000,
       0},
      {ImportFormat::ICalendar,
       "python-recurring-ical-events/recurring_ical_events/test/calendars/Germany.ics", 159, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    StoreSet stores = testing::SmallStore();
    const ImportReport report =
        ImportInto(stores, c.format, (data / c.path).string(), "\\\\Mailbox\\Imported");
    // Each set must give exactly the stated number of items and skip nothing.
    EXPECT_EQ(report.read, c.read);
    EXPECT_EQ(report.skipped.size(), c.skipped);
  }

  // What the set's own description says of the LKML messages: 205 with Cc, 50 senders.
  StoreSet stores = testing::SmallStore();
  ImportInto(stores, ImportFormat::Maildir, (data / "notmuch/test/corpora/lkml").string(),
             "\\\\Mailbox\\LKML");
  int withCc = 0;
  std::set<std::string> senders;
  for (const auto& item : Find(stores, "\\\\Mailbox\\LKML")->items) {
    // An item counts as having Cc when its CC property is not empty; the set keeps one entry per
    // distinct sender address.
    if (!item->Find(Prop::CC)->ToString().empty()) ++withCc;
    senders.insert(item->Find(Prop::SenderEmailAddress)->ToString());
  }
  EXPECT_EQ(withCc, 205);
  EXPECT_EQ(senders.size(), 50u);
}

}  // namespace
}  // namespace kov::outlook::import
