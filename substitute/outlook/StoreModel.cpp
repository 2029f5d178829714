/*
 * Implements the record helpers: a process-wide change counter, property lookup on items, folder
 * teardown without recursion, the depth check, parent linking, folder lookup and new entry ids.
 * Every walk over the folder tree uses an explicit stack, so none of them depends on how deep the
 * folders nest.
 */
#include "outlook/StoreModel.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kov::outlook {

namespace {
// Starts at 0, and NextItemStamp returns the value after adding one, so the first stamp is 1.
// Relaxed ordering is enough because only the count matters.
std::atomic<uint64_t> itemStamp{0};
}  // namespace

uint64_t NextItemStamp() { return itemStamp.fetch_add(1, std::memory_order_relaxed) + 1; }
uint64_t CurrentItemStamp() { return itemStamp.load(std::memory_order_relaxed); }

// A linear search over the few properties the item set; returns null when the property was never
// set.
const Variant* ItemData::Find(Prop prop) const {
  for (const auto& [id, value] : props) {
    if (id == prop) return &value;
  }
  return nullptr;
}

void ItemData::Set(Prop prop, Variant value) {
  // Touched first, so even setting a property to the value it already has renews the stamp.
  Touch();
  for (auto& [id, existing] : props) {
    if (id == prop) {
      existing = std::move(value);
      return;
    }
  }
  // A property is appended only when it is not already there, so each property appears once.
  props.emplace_back(prop, std::move(value));
}

FolderData::~FolderData() {
  // Children of a folder held only here are moved onto the stack before that folder is released.
  // Its destructor then finds an empty list, so destructor calls never nest.
  std::vector<std::shared_ptr<FolderData>> pending = std::move(folders);
  while (!pending.empty()) {
    std::shared_ptr<FolderData> folder = std::move(pending.back());
    pending.pop_back();
    // A folder someone else still holds is freed later, by its own destructor, the same way.
    if (folder.use_count() != 1) continue;
    for (auto& child : folder->folders) pending.push_back(std::move(child));
    folder->folders.clear();
  }
}

// Walks up through parent pointers. Example: Store, then Inbox, gives "\" + "\Store" + "\Inbox",
// that is "\\Store\Inbox". A folder that was never linked gives only its own name.
std::string FolderData::Path() const {
  std::vector<const std::string*> names;
  for (const FolderData* folder = this; folder != nullptr; folder = folder->parent) {
    names.push_back(&folder->name);
  }
  std::string path = "\\";
  for (auto name = names.rbegin(); name != names.rend(); ++name) path += "\\" + **name;
  return path;
}

// Tracks the depth on the stack instead of following parents, so it works on sets that are not
// linked yet. Example: a folder at depth 101 is returned.
const FolderData* FirstTooDeep(const StoreSet& stores) {
  std::vector<std::pair<const FolderData*, int>> pending;
  for (const auto& store : stores.stores) pending.emplace_back(store->root.get(), 1);
  while (!pending.empty()) {
    const auto [folder, depth] = pending.back();
    pending.pop_back();
    if (depth > kMaxFolderDepth) return folder;
    for (const auto& child : folder->folders) pending.emplace_back(child.get(), depth + 1);
  }
  return nullptr;
}

std::string TooDeepText() {
  return "folders are nested more than " + std::to_string(kMaxFolderDepth) + " deep";
}

void StoreSet::Link() {
  for (const auto& store : stores) {
    store->root->parent = nullptr;
    std::vector<FolderData*> pending{store->root.get()};
    while (!pending.empty()) {
      FolderData& folder = *pending.back();
      pending.pop_back();
      folder.store = store.get();
      for (const auto& child : folder.folders) {
        child->parent = &folder;
        pending.push_back(child.get());
      }
    }
  }
}

// Returns the first match in ForEachFolder order. An empty storeId matches a folder in any store;
// a non-empty one reads folder.store, which Link sets.
FolderData* StoreSet::FindFolder(const std::string& entryId, const std::string& storeId) const {
  FolderData* found = nullptr;
  ForEachFolder([&](FolderData& folder) {
    if (found == nullptr && folder.entryId == entryId &&
        (storeId.empty() || folder.store->storeId == storeId)) {
      found = &folder;
    }
  });
  return found;
}

std::string StoreSet::NewEntryId() {
  // Entry ids look like the host's: long upper-case hex, a fixed prefix and a counter. The
  // counter starts past the highest one already in the set, found once.
  const std::string prefix = kEntryIdPrefix;
  // The scan runs only on the first call; later calls just advance the counter.
  if (!scanned_) {
    auto consider = [&](const std::string& id) {
      // Only ids of exactly the prefix plus 16 characters that start with the prefix count.
      // Example: one ending in "000000000000002A" raises the counter to 42, and the next id then
      // ends in "000000000000002B".
      if (id.size() == prefix.size() + 16 && id.compare(0, prefix.size(), prefix) == 0) {
        nextId_ = std::max<uint64_t>(nextId_, std::stoull(id.substr(prefix.size()), nullptr, 16));
      }
    };
    if (highestUnreadId) nextId_ = std::max(nextId_, highestUnreadId());
    ForEachFolder([&](FolderData& folder) {
      consider(folder.entryId);
      // LoadedItems is used so the scan does not read unread folders; highestUnreadId covers their
      // items.
      for (const auto& item : folder.items.LoadedItems()) consider(item->entryId);
      for (const auto& message : folder.hidden) consider(message.entryId);
    });
    scanned_ = true;
  }
  char text[64];
  // Always 16 upper-case hex digits after the prefix, matching the ids the scan above counts.
  std::snprintf(text, sizeof text, "%s%016llX", kEntryIdPrefix,
                static_cast<unsigned long long>(++nextId_));
  return text;
}

}  // namespace kov::outlook
