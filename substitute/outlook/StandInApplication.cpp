#include "outlook/StandInApplication.h"

#include <optional>

#include "base/ComError.h"
#include "base/Text.h"
#include "forms/ModalDriver.h"
#include "outlook/StandInFolder.h"

namespace kov::outlook {

void StandInPropertyPages::Add(const host::ObjectPtr& page, const std::string& title) {
  // A null page is refused with a VB error before anything is stored.
  if (!page) throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
  pages_.emplace_back(page, title);
}

WorldPtr StandInNameSpace::World() const {
  // The world is held weakly; once it is gone, every namespace call raises ObjectNotSet.
  WorldPtr world = world_.lock();
  if (!world) throw ComError::Vb(vberr::ObjectNotSet, "Outlook");
  return world;
}

Ref<host::Folders> StandInNameSpace::Folders() const {
  return std::make_shared<StandInFolders>(World(), nullptr);
}

host::FolderPtr StandInNameSpace::PickFolder() {
  const WorldPtr world = World();
  const std::optional<std::string> path = forms::CurrentModalDriver().PickFolder("Select Folder");
  // Returns null when the picker is cancelled or no folder's path matches; otherwise the first
  // match in ForEachFolder order wins.
  if (!path) return nullptr;
  FolderData* found = nullptr;
  world->stores.ForEachFolder([&](FolderData& folder) {
    if (found == nullptr && TextEquals(folder.Path(), *path)) found = &folder;
  });
  if (found == nullptr) return nullptr;
  return std::make_shared<StandInFolder>(world, found);
}

host::FolderPtr StandInNameSpace::GetDefaultFolder(int32_t folderType) const {
  const WorldPtr world = World();
  // Hosts other than 2003 refuse folder types 19 and above.
  if (!world->Is2003() && folderType >= 19) {
    throw ComError(static_cast<int32_t>(0x80070057), "Microsoft Outlook",
                   "The folder type " + std::to_string(folderType) + " is not valid.");
  }
  if (world->stores.stores.empty()) RaiseNotFound("default store");
  FolderData* found = nullptr;
  // A depth-first search of the first store only; children are popped last first, and the search
  // stops at the first match.
  std::vector<FolderData*> pending{world->stores.stores.front()->root.get()};
  while (!pending.empty() && found == nullptr) {
    FolderData* folder = pending.back();
    pending.pop_back();
    if (folder->defaultFolder == folderType) found = folder;
    for (const auto& child : folder->folders) pending.push_back(child.get());
  }
  if (found == nullptr) RaiseNotFound("default folder " + std::to_string(folderType));
  return std::make_shared<StandInFolder>(world, found);
}

Ref<host::COMAddIn> StandInCOMAddIns::Item(const std::string& progId) const {
  for (const auto& addIn : addIns_) {
    if (TextEquals(addIn->ProgId(), progId)) return addIn;
  }
  throw ComError::Vb(vberr::SubscriptOutOfRange, "Microsoft Office");
}

// An existing add-in with a matching ProgId is returned, so repeated Adds never create duplicates.
std::shared_ptr<StandInCOMAddIn> StandInCOMAddIns::Add(const std::string& progId) {
  for (const auto& addIn : addIns_) {
    if (TextEquals(addIn->ProgId(), progId)) return addIn;
  }
  addIns_.push_back(std::make_shared<StandInCOMAddIn>(progId));
  return addIns_.back();
}

// The parameter is moved into world_, so the later initializers must read world_, and world_ must
// be declared before them.
StandInApplication::StandInApplication(WorldPtr world)
    : world_(std::move(world)),
      explorers_(std::make_shared<StandInExplorers>(world_)),
      searches_(std::make_shared<StandInSearches>(world_->stores, *this)) {}

Ref<host::NameSpace> StandInApplication::GetNamespace(const std::string& type) const {
  if (!TextEquals(type, "MAPI")) throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
  return world_->nameSpace;
}

}  // namespace kov::outlook
