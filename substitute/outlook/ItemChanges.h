// What happens to a folder's items outside the add-in (mail arrives, a person edits or deletes an
// item), with the events the host raises for it on every collection of the folder's items that
// is held: ItemAdd and ItemChange with the item, ItemRemove without one.
#pragma once

#include <cstddef>
#include <memory>

#include "outlook/StandInWorld.h"

namespace kov::outlook {

void AddItem(StandInWorld& world, FolderData& folder, std::shared_ptr<ItemData> item);
// The items at `from` and after were just added (an import): ItemAdd for each.
void ItemsAdded(StandInWorld& world, FolderData& folder, size_t from);
// Sets one property of the item at `index` (0-based); raises for an index outside the folder.
void ChangeItem(StandInWorld& world, FolderData& folder, size_t index, Prop prop, Variant value);
void RemoveItem(StandInWorld& world, FolderData& folder, size_t index);

}  // namespace kov::outlook
