/*
 * Tests that the SQLite store database keeps exactly what the JSON store notation holds, that it
 * writes only what changed, and that it turns away foreign or damaged files without altering them.
 * Each test builds a store set, writes it with StoreDatabase::Create, reopens it with Open into a
 * fresh StoreSet and compares FormatStore text. Save compares the stores with the database.
 * SetBeforeWrite installs a hook that the tests treat as one call per written row: they count
 * calls, fail on an unexpected write, or kill the process partway through a save. Disk faults are
 * produced in a forked child running under a file-size limit.
 */
#include "outlook/StoreDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "outlook/SampleStore.h"
#include "support/SmallStore.h"
#include "support/TempFolder.h"

namespace kov::outlook {
namespace {

using kov::testing::ReadBytes;
using kov::testing::TempFolder;
using kov::testing::WriteBytes;

// What the stores hold, in the file's notation, read from the database afresh.
std::string Reopened(const std::string& path) {
  // The handle stays alive in db until the items are read and formatted, so ReadAllItems runs
  // while the database is still open.
  StoreSet stores;
  const auto db = StoreDatabase::Open(path, stores);
  ReadAllItems(stores);
  return FormatStore(stores);
}

// Picks a top-level folder: the store by its position in the set, then the child of that store's
// root at the given position.
FolderData& Folder(StoreSet& stores, size_t store, size_t index) {
  return *stores.stores[store]->root->folders[index];
}

// Writes raw SQL straight to the file, around StoreDatabase, to alter or damage it. An ASSERT_EQ
// failure inside this void helper returns only from the helper, so the calling test goes on.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Each fixture passes through the notation first (formatted, then parsed), so the database is
// built from a parsed set, yet its output must match the original's text exactly.
TEST(StoreDatabase, JsonToDatabaseToJsonKeepsTheStore) {
  for (const StoreSet& original : {kov::testing::SmallStore(), BuildSampleStore()}) {
    TempFolder folder;
    StoreSet stores = ParseStore(FormatStore(original), "fixture");
    StoreDatabase::Create(folder / "store.db", stores);
    EXPECT_EQ(Reopened(folder / "store.db"), FormatStore(original));
  }
}

// Each case makes one kind of change to the stores of a freshly opened database, saves, and checks
// that a fresh reopen gives the changed stores' text.
TEST(StoreDatabase, EveryKindOfChangeIsSavedAndReadBack) {
  struct Case {
    const char* what;
    std::function<void(StoreSet&)> change;
  };
  const Case cases[] = {
      {"an item changed", [](StoreSet& s) { Folder(s, 0, 1).items[2]->Set(Prop::UnRead, true); }},
      {"an item added in the middle",
       [](StoreSet& s) {
         // Edits go through All(), the list's underlying sequence, so items can be inserted and
         // erased at positions.
         auto& items = Folder(s, 0, 1).items.All();
         auto item = std::make_shared<ItemData>();
         item->entryId = s.NewEntryId();
         item->Set(Prop::Subject, Variant("between"));
         items.insert(items.begin() + 1, item);
       }},
      {"items removed and one moved to the front",
       [](StoreSet& s) {
         auto& items = Folder(s, 0, 1).items.All();
         items.erase(items.begin() + 1);
         // Order changes are tested along with content: items A B C D become A C D after the
         // erase, then D A C after the rotate.
         std::rotate(items.begin(), items.end() - 1, items.end());
       }},
      {"a folder emptied before it was read", [](StoreSet& s) { Folder(s, 0, 1).items.clear(); }},
      {"an item moved to another folder",
       [](StoreSet& s) {
         // The shared item is added to store 1's first folder before it is erased from the source,
         // so some list holds it throughout.
         auto& from = Folder(s, 0, 1).items.All();
         Folder(s, 1, 0).items.push_back(from.front());
         from.erase(from.begin());
       }},
      {"a folder's settings and hidden messages",
       [](StoreSet& s) {
         Folder(s, 0, 3).webViewOn = true;
         Folder(s, 0, 3).hidden.push_back({s.NewEntryId(), "Kovelin", "Tabs=3"});
       }},
      {"a folder added and another removed",
       [](StoreSet& s) {
         auto added = std::make_shared<FolderData>();
         added->name = "New";
         added->entryId = s.NewEntryId();
         Folder(s, 0, 1).folders.push_back(added);
         s.stores[0]->root->folders.pop_back();
         // Link runs after both tree edits, so it sees the tree's final shape before Save.
         s.Link();
       }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder / "store.db";
    {
      // The creating set lives only in this block, so Open reads everything from the file alone.
      StoreSet created = kov::testing::SmallStore();
      StoreDatabase::Create(path, created);
    }
    StoreSet stores;
    const auto db = StoreDatabase::Open(path, stores);
    c.change(stores);
    db->Save(stores);
    EXPECT_EQ(Reopened(path), FormatStore(stores)) << c.what;
    // A second save of the same stores finds nothing to write.
    db->SetBeforeWrite([&] { ADD_FAILURE() << c.what << ": written again"; });
    db->Save(stores);
  }
}

// A store of `count` mails in its Inbox, each with a subject of a few hundred bytes.
StoreSet LargeStore(int count) {
  // Each subject is "Message <i>" followed by 300 'x's, and senders repeat over 50 names. For
  // 20000 items that is about 6 MB of subjects, which lets the size checks tell a small write from
  // a whole copy.
  StoreSet stores = kov::testing::SmallStore();
  auto& inbox = Folder(stores, 0, 1).items;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<ItemData>();
    item->entryId = stores.NewEntryId();
    item->Set(Prop::Subject, Variant("Message " + std::to_string(i) + std::string(300, 'x')));
    item->Set(Prop::SenderName, Variant("Sender " + std::to_string(i % 50)));
    inbox.push_back(item);
  }
  return stores;
}

TEST(StoreDatabase, ChangingOneFolderWritesThatFolderOnlyAndReadsNoItems) {
  TempFolder folder;
  const std::string path = folder / "store.db";
  {
    StoreSet created = LargeStore(20000);
    StoreDatabase::Create(path, created);
  }
  StoreSet stores;
  const auto db = StoreDatabase::Open(path, stores);
  FolderData& calendar = Folder(stores, 0, 3);
  calendar.hidden.push_back({stores.NewEntryId(), "Kovelin", "Tabs=3"});
  // Only folder 3's hidden messages change, so exactly one hook call is expected.
  int rows = 0;
  db->SetBeforeWrite([&] { ++rows; });
  db->Save(stores);
  EXPECT_EQ(rows, 1);
  // The Inbox's 20000 items stay unread through both Open and Save.
  EXPECT_FALSE(Folder(stores, 0, 1).items.Loaded());
  // What the save wrote went to the write-ahead log: a few pages, not the 7 MB of the store.
  const auto stored = std::filesystem::file_size(path);
  // Writes land in the "-wal" file beside the database. A store over 6 MB with a log under 40 kB
  // shows the save did not copy the store.
  const auto written = std::filesystem::file_size(path + "-wal");
  EXPECT_GT(stored, 6'000'000u);
  EXPECT_LT(written, 40'000u);
  EXPECT_NE(Reopened(path).find("Tabs=3"), std::string::npos);
  // New ids stay unique without a pass over the items that were not read.
  const std::string fresh = stores.NewEntryId();
  for (const auto& item : Folder(stores, 0, 1).items) ASSERT_NE(item->entryId, fresh);
}

// Each case damages a database of 2000 items. Opening it and reading every item must throw a
// StoreFileError whose message starts with "<path>: " and holds the case's text, and the file's
// bytes must not change.
TEST(StoreDatabase, AForeignOrDamagedDatabaseIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"text", [](const std::string& p) { WriteBytes(p, "{\"format\": \"kovelin-store/1\"}"); },
       "is not a store database of this program"},
      {"another program's database",
       [](const std::string& p) {
         std::filesystem::remove(p);
         Sql(p, "CREATE TABLE meta(key TEXT, value TEXT); INSERT INTO meta VALUES('a', 'b')");
       },
       "is not a store database of this program"},
      {"a format without a value",
       [](const std::string& p) {
         std::filesystem::remove(p);
         Sql(p, "CREATE TABLE meta(key TEXT, value TEXT); INSERT INTO meta VALUES('format', NULL)");
       },
       "is not a store database of this program"},
      {"a folder's settings",
       [](const std::string& p) { Sql(p, "UPDATE folders SET settings = '{'"); }, "not valid JSON"},
      {"a folder without its parent",
       [](const std::string& p) { Sql(p, "UPDATE folders SET parent = 999 WHERE id = 3"); },
       "folder 3 is not in its place"},
      {"folders in a circle",
       [](const std::string& p) {
         Sql(p,
             "UPDATE folders SET parent = 3 WHERE id = 2; UPDATE folders SET parent = 2 WHERE id = "
             "3");
       },
       "the folders do not form a tree"},
      {"a chain of folders deeper than a store file may nest them",
       [](const std::string& p) {
         // Adds folders 1001 to 1100, each under the one before it, with 1001 under folder 1. The
         // error names the deepest one, 1100, by a path from the store root.
         Sql(p,
             "WITH RECURSIVE level(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM level WHERE n < 100)"
             " INSERT INTO folders(id, store, parent, position, settings)"
             " SELECT 1000 + n, 0, CASE n WHEN 1 THEN 1 ELSE 999 + n END, 0,"
             " '{\"name\": \"d' || n || '\", \"entryId\": \"e' || n || '\", \"itemType\": 0}'"
             " FROM level");
       },
       "folder 1100 is below \\\\Mailbox\\d1\\d2\\"},
      {"a property given another's name",
       [](const std::string& p) { Sql(p, "UPDATE props SET name = 'Body' WHERE code = 0"); },
       "the property table is damaged: Body is named by codes 0 and 1"},
      {"two properties' codes swapped",
       [](const std::string& p) {
         Sql(p,
             "UPDATE props SET name = 'x' WHERE code = 0;"
             "UPDATE props SET name = 'Subject' WHERE code = 3;"
             "UPDATE props SET name = 'SenderName' WHERE code = 0");
       },
       "the property table is damaged: code 0 names SenderName, whose code is 3"},
      {"a property this program does not know",
       [](const std::string& p) { Sql(p, "UPDATE props SET name = 'Colour' WHERE code = 24"); },
       "the property table is damaged: code 24 names Colour, which is not a property"},
      {"an item's bytes",
       [](const std::string& p) { Sql(p, "UPDATE items SET data = x'00FF' WHERE id = 2"); },
       "item 2 of \\\\Mailbox\\"},
      {"the file cut short",
       [](const std::string& p) {
         // Keeps the first third of the bytes. The expected text is empty and find("") always
         // matches, so only the path prefix and the unchanged bytes are checked here.
         const std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() / 3));
       },
       ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder / "store.db";
    {
      StoreSet created = LargeStore(2000);
      StoreDatabase::Create(path, created);
    }
    c.spoil(path);
    // The bytes are taken after the damage, so the check is that Open left the damage in place,
    // not that it undid it.
    const std::string before = ReadBytes(path);
    try {
      StoreSet stores;
      const auto db = StoreDatabase::Open(path, stores);
      ReadAllItems(stores);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const StoreFileError& e) {
      const std::string message = e.what();
      // rfind at position 0 returns 0 only when the message begins with the path.
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    EXPECT_EQ(ReadBytes(path), before) << c.what;
  }
}

// Runs `body` in a child process whose files may not grow past `limit` bytes, as on a full disk,
// and returns what it reported.
std::string UnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& body) {
  // The child reports through a pipe. An empty string comes back if the child wrote nothing, and
  // "no pipe" if the pipe could not be made.
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with EFBIG ("File too large") instead of
  // killing the child.
  if (child == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // _exit skips the atexit handlers and stdio buffers the child inherited from the test runner.
    const std::string report = body();
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent closed its write end, so read returns 0 once the child's end closes at exit and the
  // loop stops.
  std::string report;
  char buffer[1024];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return report;
}

// The message must equal "<path>" plus the expected text exactly, so an I/O fault is reported as
// such and never as a foreign file.
TEST(StoreDatabase, AGoodDatabaseTheDiskFailsIsNotCalledForeignAndTheFaultIsNamed) {
  struct Case {
    const char* what;
    // Opens or creates the database at the path and returns the message it raised.
    std::function<std::string(const std::string&)> run;
    std::string message;
  };
  const auto open = [](const std::string& path) -> std::string {
    try {
      StoreSet stores;
      StoreDatabase::Open(path, stores);
      return "opened";
    } catch (const StoreFileError& e) {
      return e.what();
    }
  };
  const Case cases[] = {
      {"its write-ahead log cannot be made",
       [&](const std::string& path) {
         // A directory at the log's name makes the write-ahead log impossible to create.
         std::filesystem::create_directory(path + "-wal");
         return open(path);
       },
       ": the store database cannot be read: Is a directory"},
      {"the disk fills while the first save writes it",
       [](const std::string& path) {
         std::filesystem::remove(path);
         // The 20000-byte limit is far below the roughly 600 kB of subjects in 2000 items, so
         // Create fails partway through.
         return UnderFileSizeLimit(20'000, [&] {
           try {
             StoreSet stores = LargeStore(2000);
             StoreDatabase::Create(path, stores);
             return std::string("created");
           } catch (const StoreFileError& e) {
             return std::string(e.what());
           }
         });
       },
       ": the store database could not be written: File too large"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder / "store.db";
    {
      // Every case starts from a good database, which the second case removes before it creates
      // its own.
      StoreSet created = kov::testing::SmallStore();
      StoreDatabase::Create(path, created);
    }
    const std::string message = c.run(path);
    EXPECT_EQ(message, path + c.message) << c.what;
    EXPECT_EQ(message.find("is not a store database"), std::string::npos) << c.what;
  }
}

TEST(StoreDatabase, APropertyTheTableLacksGetsItsRowWhenFirstWritten) {
  TempFolder folder;
  const std::string path = folder / "store.db";
  {
    StoreSet created = kov::testing::SmallStore();
    // Importance is stripped from every item before creation, and its row is then deleted from the
    // props table, so setting it later needs a new row written by Save.
    created.ForEachFolder([](FolderData& f) {
      for (const auto& item : f.items) {
        std::erase_if(item->props, [](const auto& p) { return p.first == Prop::Importance; });
      }
    });
    StoreDatabase::Create(path, created);
  }
  Sql(path, "DELETE FROM props WHERE name = 'Importance'");
  StoreSet stores;
  const auto db = StoreDatabase::Open(path, stores);
  Folder(stores, 0, 1).items[0]->Set(Prop::Importance, Variant(2));
  db->Save(stores);
  EXPECT_EQ(Reopened(path), FormatStore(stores));
  EXPECT_NE(Reopened(path).find("\"Importance\": 2"), std::string::npos);
}

TEST(StoreDatabase, AProcessKilledDuringASaveLeavesTheLastCommittedState) {
  TempFolder folder;
  const std::string path = folder / "store.db";
  {
    StoreSet created = LargeStore(3000);
    StoreDatabase::Create(path, created);
  }
  const std::string committed = Reopened(path);
  // The child marks every Inbox item read, changes folder 3, and kills itself on the 1500th
  // written row, partway through the save.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StoreSet stores;
    const auto db = StoreDatabase::Open(path, stores);
    for (const auto& item : Folder(stores, 0, 1).items) item->Set(Prop::UnRead, false);
    Folder(stores, 0, 3).webViewOn = true;
    int rows = 0;
    db->SetBeforeWrite([&] {
      if (++rows == 1500) ::raise(SIGKILL);
    });
    db->Save(stores);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have died by SIGKILL rather than finishing, and the file must still read as the
  // last committed state.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(Reopened(path), committed);
}

}  // namespace
}  // namespace kov::outlook
