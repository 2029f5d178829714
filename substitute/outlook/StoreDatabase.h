// A profile's stores kept in an SQLite database: one row per store, per folder (its settings in
// the store file's notation) and per item (its properties packed), so that a save writes only
// what changed since the last one, in one transaction, and a folder's items are read only when
// something asks for them. The JSON store file stays the form for fixtures, imports and exports.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outlook/StoreFile.h"
#include "outlook/StoreModel.h"

struct sqlite3;

namespace kov::outlook {

class StoreDatabase {
 public:
  // Opens a database this program wrote and reads its stores and folders; each folder's items
  // are read on first use. Raises StoreFileError, naming the file, when the file is missing,
  // is not such a database or its contents are malformed; the file is then left untouched.
  static std::unique_ptr<StoreDatabase> Open(const std::string& path, StoreSet& stores);
  // Writes `stores` whole into a new database at `path` (built under a temporary name and
  // renamed over whatever was there) and returns it open. Raises StoreFileError when it cannot;
  // the old file is then left as it was.
  static std::unique_ptr<StoreDatabase> Create(const std::string& path, StoreSet& stores);
  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Writes what changed in `stores` since it was read or last saved, in one transaction: a
  // process ended in the middle leaves the last committed state. `stores` must be the set this
  // database opened or created. Raises StoreFileError when the write fails (nothing of it is
  // then kept).
  void Save(StoreSet& stores);

  const std::string& Path() const { return path_; }
  // For tests: called before each row a save writes, to fail or end the process there.
  void SetBeforeWrite(std::function<void()> hook);

  struct Connection;

 private:
  StoreDatabase(std::string path, std::shared_ptr<Connection> connection);
  void WriteStores(StoreSet& stores, bool whole);

  std::string path_;
  std::shared_ptr<Connection> db_;
  // The rows of the stores table as last written, to tell whether they changed.
  std::string storesText_;
  std::vector<int64_t> folderRows_;
  bool broken_ = false;
};

// Reads every folder's items of an opened set, as a check that the whole database is readable.
void ReadAllItems(const StoreSet& stores);

}  // namespace kov::outlook
