// The stand-in's data: stores of folders holding items, views and hidden messages. The object
// model classes are views onto these records; the store file loads and saves them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Variant.h"
#include "outlook/ItemSchema.h"

namespace kov::outlook {

struct LinkData {
  int32_t type = 40;
  std::string name;
  bool operator==(const LinkData&) const = default;
};

// Every change to items, counted: each item carries the count at its last change, and every change
// to a folder's list of items moves the count on, so that what is derived from items (the filter
// engine's columns) sees at a glance whether anything changed since it was made.
uint64_t NextItemStamp();
uint64_t CurrentItemStamp();

struct ItemData {
  std::string entryId;
  // Only the properties the item set, each once.
  std::vector<std::pair<Prop, Variant>> props;
  std::vector<LinkData> links;

  // What the profile's database last held for this item (row 0: not there yet), so that a save
  // writes only the items that changed.
  int64_t storedRow = 0;
  int64_t storedPosition = 0;
  uint64_t storedHash = 0;

  // Which state of the item this is: a copy keeps it, a change renews it.
  uint64_t stamp = NextItemStamp();

  // The value, or null when the item never set it.
  const Variant* Find(Prop prop) const;
  void Set(Prop prop, Variant value);
  // To be called after changing props or links in place rather than through Set.
  void Touch() { stamp = NextItemStamp(); }
};

struct ViewData {
  std::string name;
  std::string xml;
};

struct HiddenMessageData {
  std::string entryId;
  std::string subject;
  std::string body;
};

struct StoreData;
class DaslColumns;

// A folder's items, read from where they are kept the first time anything asks for them: a
// profile of a million items opens without reading the folders nobody looks at. Behaves as the
// vector it holds. The loader fills the folder it was made for: a FolderData is not copied.
class ItemList {
 public:
  using Items = std::vector<std::shared_ptr<ItemData>>;
  // Fills the list once, on first use; raises what the reading raises (the list then stays
  // unread, so a later use raises again rather than showing an empty folder).
  using Loader = std::function<void(Items&)>;

  ItemList() = default;
  // Read first, so that a save knows which stored items the new list leaves out.
  ItemList& operator=(Items items) {
    Load();
    items_ = std::move(items);
    NextItemStamp();
    return *this;
  }
  void SetLoader(Loader loader) {
    loader_ = std::move(loader);
    items_.clear();
    NextItemStamp();
  }
  bool Loaded() const { return !loader_; }
  // The items without reading them: empty while unread.
  const Items& LoadedItems() const { return items_; }

  // Mutable access counts as a change: whoever holds the vector may add, drop or replace items.
  Items& All() {
    Load();
    NextItemStamp();
    return items_;
  }
  const Items& All() const {
    Load();
    return items_;
  }
  Items::iterator begin() { return All().begin(); }
  Items::iterator end() { return All().end(); }
  // Read-only access that is not a change, for callers holding a mutable folder.
  const Items& View() const { return All(); }
  Items::const_iterator begin() const { return All().begin(); }
  Items::const_iterator end() const { return All().end(); }
  size_t size() const { return All().size(); }
  bool empty() const { return All().empty(); }
  std::shared_ptr<ItemData>& operator[](size_t i) { return All()[i]; }
  const std::shared_ptr<ItemData>& operator[](size_t i) const { return All()[i]; }
  std::shared_ptr<ItemData>& back() { return All().back(); }
  const std::shared_ptr<ItemData>& back() const { return All().back(); }
  void push_back(std::shared_ptr<ItemData> item) { All().push_back(std::move(item)); }
  void reserve(size_t n) { All().reserve(n); }
  void clear() { All().clear(); }
  Items::iterator erase(Items::const_iterator at) { return All().erase(at); }

 private:
  void Load() const {
    if (!loader_) return;
    Items read;
    loader_(read);
    items_ = std::move(read);
    loader_ = nullptr;
    NextItemStamp();
  }
  mutable Loader loader_;
  mutable Items items_;
};

// How deep folders may nest, the root of a store being 1: deeper ones are refused where they would
// be made or read from a file, so that every file the program writes it also reads back.
inline constexpr int kMaxFolderDepth = 100;

struct FolderData {
  FolderData() = default;
  // Frees the subfolders one by one rather than by nested destructor calls, whose depth would
  // follow the folders' nesting.
  ~FolderData();
  FolderData(const FolderData&) = default;
  FolderData(FolderData&&) = default;
  FolderData& operator=(const FolderData&) = default;
  FolderData& operator=(FolderData&&) = default;

  std::string name;
  std::string entryId;
  int32_t itemType = 0;
  // The GetDefaultFolder number this folder answers (0 for none).
  int32_t defaultFolder = 0;
  bool webViewOn = false;
  std::string webViewUrl;
  std::string currentView;
  std::vector<ViewData> views;
  std::vector<HiddenMessageData> hidden;
  ItemList items;
  std::vector<std::shared_ptr<FolderData>> folders;

  // What the profile's database last held for this folder (row 0: not there yet): the hash of
  // its settings and place, and its items' rows, sorted.
  int64_t storedRow = 0;
  uint64_t storedHash = 0;
  std::vector<int64_t> storedItemRows;

  // The filter engine's columns of the items' values, made on the first filter and kept up to
  // date from the item stamps.
  mutable std::shared_ptr<DaslColumns> filterColumns;

  // Set by StoreSet::Link.
  FolderData* parent = nullptr;
  StoreData* store = nullptr;

  // "\\Store\Folder\Sub".
  std::string Path() const;
};

struct StoreData {
  std::string name;
  std::string storeId;
  std::shared_ptr<FolderData> root;
};

// The fixed start of the entry ids StoreSet::NewEntryId makes; 16 hex digits of a counter follow.
inline constexpr const char* kEntryIdPrefix = "00000000A1B2C3D4E5F60718293A4B5C";

struct StoreSet {
  std::vector<std::shared_ptr<StoreData>> stores;

  // Sets every folder's parent and store pointers.
  void Link();
  // Visits every folder of every store, parents before children, siblings in order. `visit` may
  // change a folder's settings and items but not the list of its subfolders.
  template <typename F>
  void ForEachFolder(F&& visit) const {
    std::vector<FolderData*> pending;
    for (auto store = stores.rbegin(); store != stores.rend(); ++store) {
      pending.push_back((*store)->root.get());
    }
    while (!pending.empty()) {
      FolderData& folder = *pending.back();
      pending.pop_back();
      visit(folder);
      for (auto child = folder.folders.rbegin(); child != folder.folders.rend(); ++child) {
        pending.push_back(child->get());
      }
    }
  }
  FolderData* FindFolder(const std::string& entryId, const std::string& storeId) const;
  // A new entry id, unique in the set.
  std::string NewEntryId();
  // The highest entry id counter among items not read yet (folders read lazily); asked once,
  // by the first NewEntryId.
  std::function<uint64_t()> highestUnreadId;

 private:
  uint64_t nextId_ = 0;
  bool scanned_ = false;
};

// A folder nested deeper than kMaxFolderDepth, or null when there is none. Its parents need not
// be linked.
const FolderData* FirstTooDeep(const StoreSet& stores);
// What a refusal of such a folder says: "folders are nested more than 100 deep".
std::string TooDeepText();

}  // namespace kov::outlook
