// How deep folders may nest: a chain of any depth is walked and freed without recursion, and
// nothing deeper than the store file's limit is written, made or read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "outlook/StoreDatabase.h"
#include "outlook/StoreFile.h"
#include "outlook/StoreModel.h"
#include "support/SmallStore.h"
#include "support/TempFolder.h"

namespace kov::outlook {
namespace {

using kov::testing::TempFolder;

// The small store with a chain of folders below its Inbox, so that the deepest is `depth` levels
// down counting the store's root as 1; returns the deepest.
FolderData* AddChain(StoreSet& stores, int depth) {
  FolderData* at = stores.stores[0]->root->folders[1].get();
  for (int level = 3; level <= depth; ++level) {
    auto child = std::make_shared<FolderData>();
    child->name = "L" + std::to_string(level);
    child->entryId = stores.NewEntryId();
    at->folders.push_back(child);
    at = child.get();
  }
  stores.Link();
  return at;
}

TEST(FolderDepth, AChainOfAHundredThousandFoldersIsWalkedAndFreedWithoutRecursion) {
  auto stores = std::make_unique<StoreSet>(kov::testing::SmallStore());
  size_t before = 0;
  stores->ForEachFolder([&](FolderData&) { ++before; });
  const FolderData* deepest = AddChain(*stores, 100'000);
  EXPECT_EQ(deepest->parent->name, "L99999");
  // Parents before children: the chain is visited top down, after the Inbox and before the
  // Inbox's next sibling.
  std::vector<std::string> names;
  stores->ForEachFolder([&](FolderData& folder) { names.push_back(folder.name); });
  ASSERT_EQ(names.size(), before + 100'000 - 2);
  EXPECT_EQ(names[2], "Inbox");
  EXPECT_EQ(names[3], "L3");
  EXPECT_EQ(names[3 + 100'000 - 3], "L100000");
  EXPECT_EQ(names[3 + 100'000 - 2], "Outbox");
  const FolderData* tooDeep = FirstTooDeep(*stores);
  ASSERT_NE(tooDeep, nullptr);
  EXPECT_EQ(tooDeep->name, "L101");
  stores.reset();
}

TEST(FolderDepth, NothingDeeperThanTheLimitIsWrittenOrRead) {
  for (const int depth : {kMaxFolderDepth, kMaxFolderDepth + 1}) {
    SCOPED_TRACE(depth);
    const bool fits = depth <= kMaxFolderDepth;
    TempFolder folder;
    StoreSet stores = kov::testing::SmallStore();
    AddChain(stores, depth);
    EXPECT_EQ(FirstTooDeep(stores) == nullptr, fits);

    const std::string json = folder / "export.json";
    const std::string db = folder / "store.db";
    if (fits) {
      SaveStoreFile(stores, json);
      EXPECT_EQ(FormatStore(LoadStoreFile(json)), FormatStore(stores));
      StoreDatabase::Create(db, stores);
      StoreSet reopened;
      const auto open = StoreDatabase::Open(db, reopened);
      ReadAllItems(reopened);
      EXPECT_EQ(FormatStore(reopened), FormatStore(stores));
      continue;
    }
    for (const std::string& path : {json, db}) {
      try {
        if (path == json) {
          SaveStoreFile(stores, path);
        } else {
          StoreDatabase::Create(path, stores);
        }
        ADD_FAILURE() << path << ": written";
      } catch (const StoreFileError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(path + ": not written: \\\\Mailbox\\Inbox\\L3\\", 0), 0u)
            << message;
        EXPECT_NE(message.find("\\L101: folders are nested more than 100 deep"), std::string::npos)
            << message;
      }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  }
}

}  // namespace
}  // namespace kov::outlook
