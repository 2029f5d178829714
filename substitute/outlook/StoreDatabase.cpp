/*
 * Keeps a StoreSet in an SQLite file: the stores, a folder tree, and each folder's items with
 * their properties packed into blobs, plus a props table that maps file codes to properties. Open
 * checks the format marker before it writes anything, then checks the property table and the
 * folder tree, and installs loaders so that each folder's items are read on first use. Create
 * writes everything into a temporary file in one transaction and renames that file to the path.
 * Save writes only what changed, comparing the row ids, positions and hashes kept on the records,
 * inside one transaction.
 */
#include "outlook/StoreDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/TextFile.h"

namespace kov::outlook {

namespace {

// The value of the 'format' row in meta; Open refuses any file whose row does not hold exactly
// this text.
constexpr const char* kFormat = "kovelin-store-db/1";
constexpr const char* kNotOurs = "is not a store database of this program";
// Items are numbered with room between them, so that one put between two others rarely moves
// the rest.
constexpr int64_t kGap = int64_t{1} << 20;

// Items keep their properties as a packed blob; position orders a folder's items and a parent's
// child folders; a NULL parent marks a store's root.
constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE props(code INTEGER PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE stores(position INTEGER PRIMARY KEY, name TEXT NOT NULL, storeId TEXT NOT NULL);"
    "CREATE TABLE folders(id INTEGER PRIMARY KEY, store INTEGER NOT NULL, parent INTEGER,"
    " position INTEGER NOT NULL, settings TEXT NOT NULL);"
    "CREATE TABLE items(id INTEGER PRIMARY KEY, folder INTEGER NOT NULL,"
    " position INTEGER NOT NULL, entryId TEXT NOT NULL, data BLOB NOT NULL);"
    "CREATE INDEX items_by_folder ON items(folder, position);";

// Folds each byte into the running value by xor, then multiply. Passing one hash as the start of
// the next chains them, as ItemHash does with the entry id and then the packed bytes. The result
// is only compared, to tell whether a row changed.
uint64_t Hash(const std::string& bytes, uint64_t hash = 14695981039346656037ull) {
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// An item's properties and links, packed: per property its code, a kind byte and the value (a
// text as a length and bytes, an integer as four bytes, a boolean as one); then the links.
enum : uint8_t { kText = 0, kInteger = 1, kBoolean = 2, kLinks = 0xFF };

// Seven bits per byte, lowest group first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02.
void PutCount(std::string& out, uint64_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>(0x80 | (n & 0x7F)));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

void PutText(std::string& out, const std::string& text) {
  PutCount(out, text.size());
  out += text;
}

// The code a property has in the file's own property table.
using FileCodes = std::vector<uint8_t>;

// Each property's code comes from the file's table, so codes must hold a code for every property
// the item has, which is why Save calls AddMissingProperties first. Integers are written as 32
// bits, lowest byte first. Any kind other than boolean or integer is stored as its text and comes
// back as a text.
std::string PackItem(const ItemData& item, const FileCodes& codes) {
  std::string out;
  for (const auto& [prop, value] : item.props) {
    out.push_back(static_cast<char>(codes[static_cast<size_t>(prop)]));
    switch (value.GetKind()) {
      case Variant::Kind::Boolean:
        out.push_back(kBoolean);
        out.push_back(value == Variant(true) ? 1 : 0);
        break;
      case Variant::Kind::Integer:
      case Variant::Kind::Long: {
        out.push_back(kInteger);
        const auto n = static_cast<uint32_t>(value.ToLong());
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(n >> shift));
        break;
      }
      default:
        out.push_back(kText);
        PutText(out, value.ToString());
        break;
    }
  }
  // When there are links they come last: the reader takes the kLinks byte as the last section and
  // requires the data to end after it.
  if (!item.links.empty()) {
    out.push_back(static_cast<char>(kLinks));
    PutCount(out, item.links.size());
    for (const auto& link : item.links) {
      PutCount(out, static_cast<uint32_t>(link.type));
      PutText(out, link.name);
    }
  }
  return out;
}

// The property codes this program gives a new file: a property's number.
std::vector<std::optional<Prop>> OwnCodes() {
  // Identity map, code n for the property numbered n, matching the props rows Create writes.
  std::vector<std::optional<Prop>> codes;
  for (int code = 0; code < static_cast<int>(Prop::Count); ++code)
    codes.push_back(static_cast<Prop>(code));
  return codes;
}

// The reverse identity map, property n at code n; Create sets it together with OwnCodes.
FileCodes OwnFileCodes() {
  FileCodes codes;
  for (int code = 0; code < static_cast<int>(Prop::Count); ++code)
    codes.push_back(static_cast<uint8_t>(code));
  return codes;
}

// What is wrong with a file's property table (its rows by code), or "" when it agrees with this
// program's: every name one this program knows, none named twice, each at the code this program
// gives it. A row may be missing (its property is then added when first written); any other
// difference means the items' bytes cannot be trusted to mean what they say.
std::string PropertyTableDamage(const std::vector<std::pair<int64_t, std::string>>& rows) {
  // codeOf holds, per property, the first code that names it, so a second row for the same
  // property is caught. Example: rows (3, X) and (7, X) give "X is named by codes 3 and 7".
  std::vector<int64_t> codeOf(static_cast<size_t>(Prop::Count), -1);
  for (const auto& [code, name] : rows) {
    const auto prop = PropByName(name);
    // Refuses an unknown name, and a name that maps to a property whose own name is spelt
    // differently.
    if (!prop || name != PropName(*prop)) {
      return "code " + std::to_string(code) + " names " + name +
             ", which is not a property this program knows";
    }
    int64_t& seen = codeOf[static_cast<size_t>(*prop)];
    if (seen >= 0) {
      return name + " is named by codes " + std::to_string(seen) + " and " + std::to_string(code);
    }
    seen = code;
  }
  // Second pass: each code must equal the property's own number, which lets AddMissingProperties
  // add a missing property at its own number without taking a code already in use.
  for (const auto& [code, name] : rows) {
    const auto own = static_cast<int64_t>(*PropByName(name));
    if (code != own) {
      return "code " + std::to_string(code) + " names " + name + ", whose code is " +
             std::to_string(own);
    }
  }
  return "";
}

// Reads a packed item back, checking bounds at every step. props_ is borrowed: the Unpacker must
// not outlive the table it was given.
class Unpacker {
 public:
  Unpacker(const unsigned char* data, size_t size, const std::vector<std::optional<Prop>>& props)
      : at_(data), end_(data + size), props_(props) {}

  // False when the bytes are not a packed item.
  bool Read(ItemData& item) {
    // Each property is a code, a kind and a value. A code outside the table or missing from it, a
    // cut-off value or an unknown kind makes the whole item unreadable; nothing is skipped.
    while (at_ < end_) {
      const uint8_t code = *at_++;
      // Links are the last section, so any byte after them also makes the item malformed.
      if (code == kLinks) return ReadLinks(item) && at_ == end_;
      if (code >= props_.size() || !props_[code] || at_ >= end_) return false;
      const Prop prop = *props_[code];
      switch (*at_++) {
        case kBoolean:
          // A boolean byte other than 0 or 1 is refused.
          if (at_ >= end_ || *at_ > 1) return false;
          item.Set(prop, Variant(*at_++ == 1));
          break;
        case kInteger: {
          if (end_ - at_ < 4) return false;
          uint32_t n = 0;
          // Lowest byte first, as PackItem writes it; the bits come back as a signed 32-bit value.
          for (int shift = 0; shift < 32; shift += 8) n |= static_cast<uint32_t>(*at_++) << shift;
          item.Set(prop, Variant(static_cast<int32_t>(n)));
          break;
        }
        case kText: {
          std::string text;
          if (!GetText(text)) return false;
          item.Set(prop, Variant(std::move(text)));
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }

 private:
  // At most ten groups of seven bits; a count still going after that, or cut off by the end of the
  // data, fails.
  bool GetCount(uint64_t& n) {
    n = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= end_) return false;
      const uint8_t byte = *at_++;
      n |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool GetText(std::string& text) {
    uint64_t size = 0;
    // The length is checked against the bytes left before the copy, so a damaged length cannot
    // read past the blob.
    if (!GetCount(size) || size > static_cast<uint64_t>(end_ - at_)) return false;
    text.assign(reinterpret_cast<const char*>(at_), size);
    at_ += size;
    return true;
  }
  bool ReadLinks(ItemData& item) {
    uint64_t count = 0;
    // A count larger than the bytes left cannot be genuine and is refused before the loop.
    if (!GetCount(count) || count > static_cast<uint64_t>(end_ - at_)) return false;
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t type = 0;
      LinkData link;
      // Link types above 1000 are refused.
      if (!GetCount(type) || type > 1000 || !GetText(link.name)) return false;
      link.type = static_cast<int32_t>(type);
      item.links.push_back(std::move(link));
    }
    return true;
  }

  const unsigned char* at_;
  const unsigned char* end_;
  const std::vector<std::optional<Prop>>& props_;
};

// What went wrong when SQLite failed with `rc` because of the disk or the file's permissions
// rather than the file's contents; "" when the contents are to blame. A good file on a full or
// read-only disk must never be called foreign.
std::string FileSystemFault(int rc, int systemError) {
  // Only the low byte is the primary code, since Connect turns on extended result codes. Codes
  // that can come from the file system fall through to the OS error; any other code blames the
  // contents. Example: SQLITE_IOERR with errno EROFS gives "the disk is read-only".
  switch (rc & 0xFF) {
    case SQLITE_FULL:
      return "no space left on the disk";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the file is locked by another program";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_NOLFS:
      break;
    default:
      return "";
  }
  switch (systemError) {
    case ENOSPC:
      return "no space left on the disk";
    case EDQUOT:
      return "the disk quota is used up";
    case EACCES:
    case EPERM:
      return "no permission to use the file or its folder";
    case EROFS:
      return "the disk is read-only";
    // With no OS error, a read-only result still blames the disk; the other codes take SQLite's
    // own text.
    case 0:
      return (rc & 0xFF) == SQLITE_READONLY ? "the file or its folder is read-only"
                                            : sqlite3_errstr(rc);
    default:
      return std::strerror(systemError);
  }
}

}  // namespace

// Shared by StoreDatabase and each folder's loader, so the database stays open while a loader
// holds it.
struct StoreDatabase::Connection {
  sqlite3* db = nullptr;
  std::string path;
  // Property code in the file → property; a code the file's table does not give is empty.
  std::vector<std::optional<Prop>> props;
  // Property → its code in the file's table; kNoCode for a property the table does not give yet.
  static constexpr uint8_t kNoCode = 0xFF;
  // Starts with no property coded; Open and Create fill it in.
  FileCodes codes = FileCodes(static_cast<size_t>(Prop::Count), kNoCode);
  std::function<void()> beforeWrite;
  // The highest entry id counter among the stored items, kept in meta so that a new id needs no
  // pass over a million rows; and the highest a save in progress wrote.
  uint64_t highestId = 0;
  // Save resets written and WriteItems raises it; highestId grows only after a commit, so a
  // rolled-back save leaves it as it was.
  uint64_t written = 0;

  ~Connection() {
    // Also runs when open failed after SQLite gave back a handle.
    if (db != nullptr) sqlite3_close_v2(db);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw StoreFileError(path + ": " + what +
                         (db != nullptr ? std::string(" (") + sqlite3_errmsg(db) + ")" : ""));
  }

  // An SQLite call failed with `rc`: the disk's fault is named as such, anything else is `what`.
  [[noreturn]] void Failed(const std::string& what, int rc) const {
    // Read while the connection still holds the error number of the failed call.
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (const std::string fault = FileSystemFault(rc, systemError); !fault.empty()) {
      // A read that failed because of the disk is reported as unreadable rather than as foreign.
      throw StoreFileError(path + ": " +
                           (what == kNotOurs ? "the store database cannot be read" : what) + ": " +
                           fault);
    }
    Fail(what);
  }

  // sqlite3_exec runs every statement in sql, which is how Create applies the whole schema in one
  // call.
  void Exec(const char* sql) const {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      Failed("the store database could not be written", rc);
    }
  }
};

namespace {

using Connection = StoreDatabase::Connection;

class Statement {
 public:
  Statement(const Connection& c, const char* sql) : c_(c) {
    // A statement that will not prepare means the file's tables are not this program's, unless
    // FileSystemFault blames the disk.
    if (const int rc = sqlite3_prepare_v2(c.db, sql, -1, &stmt_, nullptr); rc != SQLITE_OK) {
      c.Failed(kNotOurs, rc);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, int64_t value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  Statement& BindNull(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }
  Statement& Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as a packed blob may be
    // bound.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindBlob(int i, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row; raises on a failure of the read.
  bool Step(const char* failure) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE ends the rows; any other code raises with failure.
    if (rc != SQLITE_DONE) c_.Failed(failure, rc);
    return false;
  }
  void Run() {
    // The hook runs before every write, so a test can fail a chosen one; the throw leaves the open
    // transaction to roll back.
    if (c_.beforeWrite) c_.beforeWrite();
    Step("the store database could not be written");
    // Reset and unbound so that the same prepared statement can be bound and run again for the
    // next row.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int64_t Int(int i) const { return sqlite3_column_int64(stmt_, i); }
  bool IsNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
  std::string Text(int i) const {
    const auto* text = sqlite3_column_text(stmt_, i);
    // A NULL column gives an empty text; the byte count keeps embedded zero bytes.
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
  }
  // The pointer holds only until the statement steps again or is finalized.
  const unsigned char* Blob(int i, size_t& size) const {
    const void* data = sqlite3_column_blob(stmt_, i);
    size = static_cast<size_t>(sqlite3_column_bytes(stmt_, i));
    return static_cast<const unsigned char*>(data);
  }

 private:
  const Connection& c_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::shared_ptr<Connection> Connect(const std::string& path, int flags) {
  auto c = std::make_shared<Connection>();
  c->path = path;
  if (const int rc = sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr); rc != SQLITE_OK) {
    // The Connection already owns any handle SQLite gave back, so its destructor closes it on this
    // throw.
    c->Failed("the store database cannot be opened", rc);
  }
  // Waits up to two seconds for a lock held by another connection before SQLite reports busy.
  sqlite3_busy_timeout(c->db, 2000);
  // FileSystemFault masks these extended codes back to the primary code.
  sqlite3_extended_result_codes(c->db, 1);
  return c;
}

// A folder's settings and its place: what a save compares to tell whether to write the row.
std::string FolderRowText(const std::string& settings, int64_t store, int64_t parent,
                          int64_t position) {
  // Folding the place into the text makes a moved folder differ even when its settings do not, for
  // example after two siblings swap positions.
  return settings + "\n" + std::to_string(store) + " " + std::to_string(parent) + " " +
         std::to_string(position);
}

// The counter of an entry id StoreSet::NewEntryId made; 0 for any other id.
uint64_t EntryCounter(const std::string& id) {
  const size_t prefix = std::strlen(kEntryIdPrefix);
  // Only ids of exactly the prefix plus sixteen upper-case hexadecimal digits count; any other id
  // gives 0 and so never raises the counter.
  if (id.size() != prefix + 16 || id.compare(0, prefix, kEntryIdPrefix) != 0 ||
      id.find_first_not_of("0123456789ABCDEF", prefix) != std::string::npos) {
    return 0;
  }
  return std::stoull(id.substr(prefix), nullptr, 16);
}

uint64_t ItemHash(const ItemData& item, const std::string& packed) {
  // The entry id is hashed first and the packed bytes after it, so a changed id alone also counts
  // as a change.
  return Hash(packed, Hash(item.entryId));
}

void ReadFolderItems(const std::shared_ptr<Connection>& c, FolderData& folder,
                     ItemList::Items& items) {
  // Items are read in position order, which becomes the list's order; each one keeps its row,
  // position and the hash of its bytes so that a later save can tell what changed.
  Statement read(*c,
                 "SELECT id, position, entryId, data FROM items WHERE folder = ?1"
                 " ORDER BY position");
  read.Bind(1, folder.storedRow);
  std::vector<int64_t> rows;
  const std::string where = "the items of " + folder.Path();
  while (read.Step(("cannot read " + where).c_str())) {
    auto item = std::make_shared<ItemData>();
    item->storedRow = read.Int(0);
    item->storedPosition = read.Int(1);
    item->entryId = read.Text(2);
    size_t size = 0;
    const unsigned char* data = read.Blob(3, size);
    // One malformed item fails the load of the whole folder.
    if (!Unpacker(data, size, c->props).Read(*item)) {
      throw StoreFileError(c->path + ": item " + std::to_string(item->storedRow) + " of " +
                           folder.Path() + " is malformed");
    }
    // Hash of the bytes exactly as stored.
    item->storedHash = ItemHash(*item, std::string(reinterpret_cast<const char*>(data), size));
    rows.push_back(item->storedRow);
    items.push_back(std::move(item));
  }
  // storedItemRows is kept sorted by row id.
  std::sort(rows.begin(), rows.end());
  folder.storedItemRows = std::move(rows);
}

void InstallLoader(const std::shared_ptr<Connection>& c, FolderData& folder) {
  // The loader holds the Connection and a reference to the folder, so the folder must outlive any
  // call to it.
  folder.items.SetLoader(
      [c, &folder](ItemList::Items& items) { ReadFolderItems(c, folder, items); });
}

// Writes a loaded folder's items that differ from what the database holds: new ones inserted,
// changed ones updated, gone ones deleted. Positions follow the list's order; where a new item
// finds no room between its neighbours, the folder is numbered afresh.
void WriteItems(Connection& c, FolderData& folder) {
  // All() gives the full list, whose order sets the positions written.
  auto& items = folder.items.All();
  const std::unordered_set<int64_t> before(folder.storedItemRows.begin(),
                                           folder.storedItemRows.end());
  const size_t n = items.size();
  std::vector<bool> kept(n, false);
  int64_t last = std::numeric_limits<int64_t>::min();
  // First pass: in list order, keep each item already in this folder's rows whose stored position
  // is above the last kept one; kept items keep their positions. Example: stored positions 10, 30,
  // 20 keep the first two, and the item at 20 gets a new position.
  for (size_t i = 0; i < n; ++i) {
    const ItemData& item = *items[i];
    if (item.storedRow != 0 && before.count(item.storedRow) != 0 && item.storedPosition > last) {
      kept[i] = true;
      last = item.storedPosition;
    }
  }
  std::vector<int64_t> position(n, 0);
  bool room = true;
  // Second pass: each run of items not kept gets positions spread evenly between the kept
  // neighbours around it.
  for (size_t i = 0; i < n && room;) {
    if (kept[i]) {
      position[i] = items[i]->storedPosition;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !kept[j]) ++j;
    // A run at the start counts up from 0.
    const int64_t low = i == 0 ? 0 : position[i - 1];
    const auto count = static_cast<int64_t>(j - i);
    if (j == n) {
      // A run at the end has no upper neighbour and steps by kGap: after a last position of
      // 5·kGap, two new items get 6·kGap and 7·kGap.
      for (size_t k = i; k < j; ++k) position[k] = low + kGap * static_cast<int64_t>(k - i + 1);
    } else {
      const int64_t high = items[j]->storedPosition;
      // A run needs a gap wider than its length: low 10 and high 13 fit two items, at 11 and 12,
      // but not three.
      if (high - low <= count) {
        room = false;
        break;
      }
      for (size_t k = i; k < j; ++k)
        position[k] = low + (high - low) * static_cast<int64_t>(k - i + 1) / (count + 1);
    }
    i = j;
  }
  // Without room, every item is numbered kGap apart, which rewrites every row whose position
  // changes.
  if (!room) {
    for (size_t i = 0; i < n; ++i) position[i] = kGap * static_cast<int64_t>(i + 1);
  }

  Statement insert(c, "INSERT INTO items(folder, position, entryId, data) VALUES(?1, ?2, ?3, ?4)");
  Statement update(c, "UPDATE items SET position = ?2, entryId = ?3, data = ?4 WHERE id = ?1");
  Statement remove(c, "DELETE FROM items WHERE id = ?1");
  std::unordered_set<int64_t> now;
  for (size_t i = 0; i < n; ++i) {
    ItemData& item = *items[i];
    // An item counts as stored only when its row is among this folder's rows; an item whose row
    // belongs to another folder is inserted here as new.
    const bool stored = item.storedRow != 0 && before.count(item.storedRow) != 0;
    const std::string packed = PackItem(item, c.codes);
    const uint64_t hash = ItemHash(item, packed);
    if (!stored) {
      insert.Bind(1, folder.storedRow).Bind(2, position[i]).Bind(3, item.entryId);
      insert.BindBlob(4, packed).Run();
      item.storedRow = sqlite3_last_insert_rowid(c.db);
    } else if (hash != item.storedHash || position[i] != item.storedPosition) {
      update.Bind(1, item.storedRow).Bind(2, position[i]).Bind(3, item.entryId);
      update.BindBlob(4, packed).Run();
    }
    // Only the entry ids of inserted or changed items can raise the counter kept in meta.
    if (!stored || hash != item.storedHash) {
      c.written = std::max(c.written, EntryCounter(item.entryId));
    }
    item.storedHash = hash;
    item.storedPosition = position[i];
    now.insert(item.storedRow);
  }
  // Rows this folder had that no item now claims are deleted.
  for (const int64_t row : folder.storedItemRows) {
    if (now.count(row) == 0) remove.Bind(1, row).Run();
  }
  folder.storedItemRows.assign(now.begin(), now.end());
  std::sort(folder.storedItemRows.begin(), folder.storedItemRows.end());
}

std::string StoresText(const StoreSet& stores) {
  std::string text;
  // The text compared to tell whether the stores table needs writing.
  for (const auto& store : stores.stores) text += store->name + "\n" + store->storeId + "\n";
  return text;
}

// Gives the properties the file's table lacks their rows, at this program's codes (which the
// table leaves free: PropertyTableDamage refuses a table that gives one to another property).
void AddMissingProperties(Connection& c) {
  // Nothing to add when every property already has a code.
  if (std::find(c.codes.begin(), c.codes.end(), Connection::kNoCode) == c.codes.end()) return;
  Statement insert(c, "INSERT INTO props(code, name) VALUES(?1, ?2)");
  for (int own = 0; own < static_cast<int>(Prop::Count); ++own) {
    if (c.codes[static_cast<size_t>(own)] != Connection::kNoCode) continue;
    insert.Bind(1, own).Bind(2, std::string(PropName(static_cast<Prop>(own)))).Run();
    // props can be shorter than this program's property count when the file's table lacks the last
    // codes.
    if (c.props.size() <= static_cast<size_t>(own)) c.props.resize(own + 1);
    c.props[static_cast<size_t>(own)] = static_cast<Prop>(own);
    c.codes[static_cast<size_t>(own)] = static_cast<uint8_t>(own);
  }
}

// Undoes an open transaction unless it was committed.
class Transaction {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here and not partway
  // through the writes.
  explicit Transaction(const Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // The result of the rollback is ignored, since a destructor must not throw.
    if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    c_.Exec("COMMIT");
    done_ = true;
  }

 private:
  const Connection& c_;
  bool done_ = false;
};

}  // namespace

StoreDatabase::StoreDatabase(std::string path, std::shared_ptr<Connection> connection)
    : path_(std::move(path)), db_(std::move(connection)) {}

StoreDatabase::~StoreDatabase() = default;

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::string& path, StoreSet& stores) {
  std::error_code ec;
  // Refused before SQLite is called, so a missing path or a folder gets this message.
  if (!std::filesystem::is_regular_file(FsPath(path), ec)) {
    throw StoreFileError(path + ": the store database cannot be read" +
                         (ec ? ": " + ec.message() : std::string()));
  }
  auto c = Connect(path, SQLITE_OPEN_READWRITE);
  const char* const notOurs = kNotOurs;
  {
    // Read before anything is written: a database of another program stays as it was.
    sqlite3_stmt* probe = nullptr;
    // Prepared directly, not through Statement, so that a failure here, as on a file without a
    // meta table, is judged below: foreign, unless the disk is at fault.
    int rc = sqlite3_prepare_v2(c->db, "SELECT value FROM meta WHERE key = 'format'", -1, &probe,
                                nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(probe);
    const bool ours =
        rc == SQLITE_ROW && sqlite3_column_text(probe, 0) != nullptr &&
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(probe, 0)), kFormat) == 0;
    if (!ours && rc != SQLITE_ROW && rc != SQLITE_DONE) {
      sqlite3_finalize(probe);
      c->Failed(notOurs, rc);
    }
    sqlite3_finalize(probe);
    if (!ours) throw StoreFileError(path + ": " + notOurs);
  }
  {
    std::vector<std::pair<int64_t, std::string>> rows;
    for (Statement props(*c, "SELECT code, name FROM props ORDER BY code"); props.Step(notOurs);) {
      const int64_t code = props.Int(0);
      // Codes must stay below kLinks, the byte that marks the links in a packed item.
      if (code < 0 || code >= kLinks) c->Fail(notOurs);
      rows.emplace_back(code, props.Text(1));
    }
    if (const std::string damage = PropertyTableDamage(rows); !damage.empty()) {
      throw StoreFileError(path + ": the property table is damaged: " + damage);
    }
    // Fills both maps: file code to property for reading items, property to file code for writing
    // them.
    for (const auto& [code, name] : rows) {
      const Prop prop = *PropByName(name);
      if (c->props.size() <= static_cast<size_t>(code)) c->props.resize(code + 1);
      c->props[code] = prop;
      c->codes[static_cast<size_t>(prop)] = static_cast<uint8_t>(code);
    }
  }

  // Stores are read in position order; a folder's store column indexes this list.
  StoreSet set;
  for (Statement read(*c, "SELECT position, name, storeId FROM stores ORDER BY position");
       read.Step(notOurs);) {
    auto store = std::make_shared<StoreData>();
    store->name = read.Text(1);
    store->storeId = read.Text(2);
    set.stores.push_back(store);
  }
  if (set.stores.empty()) throw StoreFileError(path + ": the database holds no store");

  auto db = std::unique_ptr<StoreDatabase>(new StoreDatabase(path, c));
  std::unordered_map<int64_t, std::shared_ptr<FolderData>> byRow;
  struct Place {
    int64_t store, parent, position;
    std::shared_ptr<FolderData> folder;
  };
  std::vector<Place> places;
  // Folders come sorted by their position among siblings, so adding each to its parent in this
  // order puts the children back in order.
  for (Statement read(*c,
                      "SELECT id, store, parent, position, settings FROM folders"
                      " ORDER BY position");
       read.Step(notOurs);) {
    const int64_t row = read.Int(0);
    const std::string settings = read.Text(4);
    auto folder = ParseFolderSettings(settings, path + ": folder " + std::to_string(row));
    folder->storedRow = row;
    // 0 stands for no parent from here on.
    const int64_t parent = read.IsNull(2) ? 0 : read.Int(2);
    // Hashed from the row as read, so the next save leaves an unchanged folder alone.
    folder->storedHash = Hash(FolderRowText(settings, read.Int(1), parent, read.Int(3)));
    byRow[row] = folder;
    places.push_back({read.Int(1), parent, read.Int(3), folder});
    db->folderRows_.push_back(row);
  }
  try {
    for (const Place& place : places) {
      if (place.parent == 0) {
        // Each store takes one root, and the store index must be within the list.
        if (place.store < 0 || place.store >= static_cast<int64_t>(set.stores.size()) ||
            set.stores[place.store]->root != nullptr) {
          throw StoreFileError(path + ": folder " + std::to_string(place.folder->storedRow) +
                               " is not in its place");
        }
        set.stores[place.store]->root = place.folder;
      } else {
        const auto parent = byRow.find(place.parent);
        // A folder that names itself as parent is refused here; longer circles are caught by the
        // count of reachable folders below.
        if (parent == byRow.end() || parent->second == place.folder) {
          throw StoreFileError(path + ": folder " + std::to_string(place.folder->storedRow) +
                               " is not in its place");
        }
        parent->second->folders.push_back(place.folder);
      }
    }
    size_t reachable = 0;
    for (const auto& store : set.stores) {
      // A store's root must carry the store's name.
      if (store->root == nullptr || store->root->name != store->name) {
        throw StoreFileError(path + ": the store " + store->name + " has no root folder");
      }
    }
    set.Link();
    set.ForEachFolder([&](FolderData&) { ++reachable; });
    // A folder whose parents go round in a circle is reached from no store.
    if (reachable != places.size()) throw StoreFileError(path + ": the folders do not form a tree");
    if (const FolderData* deep = FirstTooDeep(set)) {
      throw StoreFileError(path + ": folder " + std::to_string(deep->storedRow) + " is below " +
                           deep->parent->Path() + ": " + TooDeepText());
    }
  } catch (...) {
    // Folders that point at each other in a circle would keep each other alive.
    for (const Place& place : places) place.folder->folders.clear();
    throw;
  }
  set.ForEachFolder([&](FolderData& folder) { InstallLoader(c, folder); });
  {
    Statement read(*c, "SELECT value FROM meta WHERE key = 'highestEntryId'");
    // The counter row must exist and hold 1 to 19 decimal digits, which always fits in 64 bits.
    if (!read.Step(notOurs)) c->Fail(notOurs);
    const std::string text = read.Text(0);
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
      c->Fail(notOurs);
    }
    c->highestId = std::stoull(text);
  }
  // The set asks the connection each time, so it sees highestId as later saves raise it.
  set.highestUnreadId = [c] { return c->highestId; };
  // The baseline against which WriteStores tells whether the stores changed.
  db->storesText_ = StoresText(set);
  // stores is replaced only after every check has passed; when Open throws, the caller's set stays
  // as it was.
  stores = std::move(set);
  return db;
}

std::unique_ptr<StoreDatabase> StoreDatabase::Create(const std::string& path, StoreSet& stores) {
  // Everything is written into this file first; path itself is touched only by the rename.
  const std::string temporary = TemporaryNameFor(path);
  std::error_code ec;
  uint64_t highest = 0;
  // A folder tree that is too deep is refused before anything is written.
  if (const FolderData* deep = FirstTooDeep(stores)) {
    throw StoreFileError(path + ": not written: " + deep->Path() + ": " + TooDeepText());
  }
  try {
    // Every folder's items are read before the set is written anywhere else.
    ReadAllItems(stores);
    {
      auto c = Connect(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      // Errors name the target path, though the connection writes to the temporary file.
      c->path = path;
      c->props = OwnCodes();
      c->codes = OwnFileCodes();
      // db lends c to WriteStores and goes out of scope before the rename.
      StoreDatabase db(path, c);
      // WAL mode leaves -wal and -shm files beside the temporary file, which the catch removes
      // too.
      c->Exec("PRAGMA journal_mode = WAL");
      Transaction transaction(*c);
      c->Exec(kSchema);
      Statement meta(*c, "INSERT INTO meta(key, value) VALUES('format', ?1)");
      meta.Bind(1, std::string(kFormat)).Run();
      Statement prop(*c, "INSERT INTO props(code, name) VALUES(?1, ?2)");
      for (int code = 0; code < static_cast<int>(Prop::Count); ++code) {
        prop.Bind(1, code).Bind(2, std::string(PropName(static_cast<Prop>(code)))).Run();
      }
      stores.ForEachFolder([](FolderData& folder) {
        // Clearing every row id makes WriteStores insert every folder and item.
        folder.storedRow = 0;
        folder.storedItemRows.clear();
        for (const auto& item : folder.items) item->storedRow = 0;
      });
      // whole forces the stores table and the highest-id row to be written.
      db.WriteStores(stores, true);
      transaction.Commit();
      // Taken before the connection closes at the end of this block.
      highest = c->written;
    }
    // Reached only after the commit; a failure before it leaves path as it was.
    std::filesystem::rename(FsPath(temporary), FsPath(path));
  } catch (...) {
    std::filesystem::remove(FsPath(temporary), ec);
    std::filesystem::remove(FsPath(temporary + "-wal"), ec);
    std::filesystem::remove(FsPath(temporary + "-shm"), ec);
    throw;
  }
  // A fresh connection on the final path, with the identity codes the file was written with.
  auto db = std::unique_ptr<StoreDatabase>(new StoreDatabase(path, nullptr));
  db->db_ = Connect(path, SQLITE_OPEN_READWRITE);
  const std::vector<int64_t> rows = [&] {
    std::vector<int64_t> all;
    stores.ForEachFolder([&](FolderData& folder) { all.push_back(folder.storedRow); });
    return all;
  }();
  db->folderRows_ = rows;
  db->storesText_ = StoresText(stores);
  db->db_->props = OwnCodes();
  db->db_->codes = OwnFileCodes();
  db->db_->highestId = highest;
  return db;
}

void StoreDatabase::WriteStores(StoreSet& stores, bool whole) {
  Connection& c = *db_;
  const std::string storesText = StoresText(stores);
  // The stores table is written again only when whole is set or its text changed since the last
  // write.
  if (whole || storesText != storesText_) {
    c.Exec("DELETE FROM stores");
    Statement insert(c, "INSERT INTO stores(position, name, storeId) VALUES(?1, ?2, ?3)");
    for (size_t i = 0; i < stores.stores.size(); ++i) {
      insert.Bind(1, static_cast<int64_t>(i))
          .Bind(2, stores.stores[i]->name)
          .Bind(3, stores.stores[i]->storeId)
          .Run();
    }
  }
  Statement insert(c,
                   "INSERT INTO folders(store, parent, position, settings)"
                   " VALUES(?1, ?2, ?3, ?4)");
  Statement update(c,
                   "UPDATE folders SET store = ?2, parent = ?3, position = ?4, settings = ?5"
                   " WHERE id = ?1");
  std::vector<int64_t> rows;
  for (size_t s = 0; s < stores.stores.size(); ++s) {
    struct Pending {
      FolderData* folder;
      int64_t parent, position;
    };
    // Depth first, with an explicit stack; each entry carries its parent's row and its index among
    // its siblings. The parent's row is known because a folder is written before its children are
    // pushed.
    std::vector<Pending> pending{{stores.stores[s]->root.get(), 0, 0}};
    while (!pending.empty()) {
      const Pending at = pending.back();
      pending.pop_back();
      FolderData& folder = *at.folder;
      const std::string settings = FormatFolderSettings(folder);
      const uint64_t hash =
          Hash(FolderRowText(settings, static_cast<int64_t>(s), at.parent, at.position));
      // The bind numbers differ: update takes the row id as ?1, so its other values start at ?2,
      // while insert starts at ?1.
      Statement& write = folder.storedRow == 0 ? insert : update;
      if (folder.storedRow == 0 || hash != folder.storedHash) {
        int i = 1;
        if (folder.storedRow != 0) write.Bind(i++, folder.storedRow);
        write.Bind(i++, static_cast<int64_t>(s));
        if (at.parent == 0) {
          write.BindNull(i++);
        } else {
          write.Bind(i++, at.parent);
        }
        write.Bind(i, at.position).Bind(i + 1, settings).Run();
        if (folder.storedRow == 0) folder.storedRow = sqlite3_last_insert_rowid(c.db);
        folder.storedHash = hash;
      }
      rows.push_back(folder.storedRow);
      // The items of a folder never loaded are left as stored.
      if (folder.items.Loaded()) WriteItems(c, folder);
      for (size_t k = 0; k < folder.folders.size(); ++k) {
        pending.push_back({folder.folders[k].get(), folder.storedRow, static_cast<int64_t>(k)});
      }
    }
  }
  const std::unordered_set<int64_t> now(rows.begin(), rows.end());
  Statement removeFolder(c, "DELETE FROM folders WHERE id = ?1");
  Statement removeItems(c, "DELETE FROM items WHERE folder = ?1");
  // Folders written last time that are no longer in the tree are deleted, with their items.
  for (const int64_t row : folderRows_) {
    if (now.count(row) == 0) {
      removeFolder.Bind(1, row).Run();
      removeItems.Bind(1, row).Run();
    }
  }
  // The counter row only grows: it takes the larger of what this write set and what was stored.
  if (whole || c.written > c.highestId) {
    Statement meta(c, "INSERT OR REPLACE INTO meta(key, value) VALUES('highestEntryId', ?1)");
    meta.Bind(1, std::to_string(std::max(c.written, c.highestId))).Run();
  }
  // Baselines for the next save.
  folderRows_ = rows;
  storesText_ = storesText;
}

void StoreDatabase::SetBeforeWrite(std::function<void()> hook) {
  db_->beforeWrite = std::move(hook);
}

void StoreDatabase::Save(StoreSet& stores) {
  // After a failed save the records' stored rows no longer match the rolled-back file.
  if (broken_) throw StoreFileError(path_ + ": the store database could not be written");
  // Set before writing and cleared only after the commit, so any throw in between leaves it set.
  broken_ = true;
  Transaction transaction(*db_);
  // written collects the highest entry counter among the items this save writes.
  db_->written = 0;
  AddMissingProperties(*db_);
  WriteStores(stores, false);
  transaction.Commit();
  // Raised only once the commit has gone through.
  db_->highestId = std::max(db_->highestId, db_->written);
  broken_ = false;
}

void ReadAllItems(const StoreSet& stores) {
  // Asks every folder for its full item list, as Create needs each folder's items read before it
  // writes them.
  stores.ForEachFolder([](FolderData& folder) { folder.items.All(); });
}

}  // namespace kov::outlook
