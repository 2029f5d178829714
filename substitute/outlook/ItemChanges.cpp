/*
 * Each function changes a folder's item list first and then raises the matching event on every
 * collection of that folder's items that is still alive. The collections come from the world's
 * heldItems map through Held, which takes a snapshot of them. ItemAdd and ItemChange each get a
 * fresh StandInItem wrapper around the item's data.
 */
#include "outlook/ItemChanges.h"

#include "base/ComError.h"
#include "outlook/StandInFolder.h"

namespace kov::outlook {
namespace {

// The collections held at this moment: a handler may let go of one, or take another, meanwhile.
std::vector<std::shared_ptr<StandInItems>> Held(StandInWorld& world, const FolderData& folder) {
  // Entries whose collection has already been released fail to lock and are skipped, so only live
  // collections are notified.
  std::vector<std::shared_ptr<StandInItems>> held;
  const auto found = world.heldItems.find(&folder);
  if (found == world.heldItems.end()) return held;
  for (const auto& weak : found->second) {
    if (auto items = weak.lock()) held.push_back(std::move(items));
  }
  return held;
}

void CheckIndex(const FolderData& folder, size_t index) {
  if (index >= folder.items.size()) throw ComError::Vb(vberr::SubscriptOutOfRange, "Outlook");
}

}  // namespace

void AddItem(StandInWorld& world, FolderData& folder, std::shared_ptr<ItemData> item) {
  // An item added without an entry id gets a new one from the stores, so it is always addressable
  // once it is in the folder.
  if (item->entryId.empty()) item->entryId = world.stores.NewEntryId();
  folder.items.push_back(std::move(item));
  ItemsAdded(world, folder, folder.items.size() - 1);
}

void ItemsAdded(StandInWorld& world, FolderData& folder, size_t from) {
  const auto held = Held(world, folder);
  // When no collection is held, no wrappers are built at all.
  if (held.empty()) return;
  const auto& all = folder.items.View();
  for (size_t i = from; i < all.size(); ++i) {
    // Each added item gets one wrapper, and every held collection is raised with that same
    // wrapper.
    const host::ItemPtr item = std::make_shared<StandInItem>(all[i], folder.itemType);
    for (const auto& items : held) items->ItemAdd.Raise(item);
  }
}

void ChangeItem(StandInWorld& world, FolderData& folder, size_t index, Prop prop, Variant value) {
  CheckIndex(folder, index);
  const std::shared_ptr<ItemData> data = folder.items[index];
  data->Set(prop, std::move(value));
  const host::ItemPtr item = std::make_shared<StandInItem>(data, folder.itemType);
  for (const auto& items : Held(world, folder)) items->ItemChange.Raise(item);
}

void RemoveItem(StandInWorld& world, FolderData& folder, size_t index) {
  CheckIndex(folder, index);
  // The item is erased before ItemRemove is raised, so handlers already see the shorter folder.
  folder.items.erase(folder.items.View().begin() + static_cast<std::ptrdiff_t>(index));
  for (const auto& items : Held(world, folder)) items->ItemRemove.Raise();
}

}  // namespace kov::outlook
