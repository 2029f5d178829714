#include "outlook/OutlookStandIn.h"

#include "outlook/StandInPropertiesDialog.h"

#include "base/ComError.h"
#include "base/Text.h"
#include "host/AddIn.h"
#include "os/OsServices.h"
#include "outlook/StandInCdo.h"
#include "outlook/StandInViewControl.h"
#include "outlook/StoreFile.h"

namespace kov::outlook {

OutlookStandIn::OutlookStandIn(StoreSet stores, const OutlookStandInOptions& options)
    : world_(std::make_shared<StandInWorld>()), missingClasses_(options.missingClasses) {
  world_->stores = std::move(stores);
  // The stores are moved into the world before Link, so Link works on the world's own copy.
  world_->stores.Link();
  world_->version = options.version;
  world_->storeFile = options.storeFile;
  world_->missingCommandBars = options.missingCommandBars;
  world_->nameSpace = std::make_shared<StandInNameSpace>(world_);
  app_ = std::make_shared<StandInApplication>(world_);
  world_->application = app_;
}

// The path named in the options is kept in the world, so Save writes back to the same file.
std::unique_ptr<OutlookStandIn> OutlookStandIn::FromFile(const OutlookStandInOptions& options) {
  return std::make_unique<OutlookStandIn>(LoadStoreFile(options.storeFile), options);
}

OutlookStandIn::~OutlookStandIn() {
  // Add-in objects are released before the explorers are unloaded.
  addIns_.clear();
  // Windows hold the world and the world holds the windows: let go of both sides.
  for (const auto& explorer : world_->explorers) explorer->UnloadPage();
  world_->explorers.clear();
  world_->nameSpace.reset();
}

void OutlookStandIn::RegisterClasses(host::ClassRegistry& registry) const {
  // Factories capture the world pointer by value, so objects they create later still reach this
  // world.
  const WorldPtr world = world_;
  auto add = [&](const std::string& progId, host::ClassRegistry::Factory factory) {
    for (const auto& missing : missingClasses_) {
      if (TextEquals(missing, progId)) return;
    }
    registry.Register(progId, std::move(factory));
  };
  add(kCdoProgId, [world] { return std::make_shared<StandInCdoSession>(world); });
  add(kSafeMailItemProgId, [] { return std::make_shared<StandInSafeMailItem>(); });
  add(kViewControlProgId, [world] { return std::make_shared<StandInViewControl>(world); });
  // The class id is set only when the view control actually ended up registered.
  if (registry.IsRegistered(kViewControlProgId)) {
    registry.SetClassId(kViewControlProgId, kViewControlClassId);
  }
}

namespace {

// The ProgIDs of the add-ins listed in the registry, and whether each loads at start.
std::vector<std::pair<std::string, bool>> ListedAddIns() {
  std::vector<std::pair<std::string, bool>> listed;
  os::RegistryApi& registry = *os::Os().registry;
  os::RegKey key = 0;
  // A missing add-ins key yields an empty list.
  if (registry.OpenKey(os::kHKeyCurrentUser, kAddinsKey,
                       os::kKeyQueryValue | os::kKeyEnumerateSubKeys, &key) != os::kErrorSuccess) {
    return listed;
  }
  for (uint32_t index = 0;; ++index) {
    char name[256];
    // chars goes in as the buffer's capacity and comes back as the name's length.
    uint32_t chars = sizeof name;
    if (registry.EnumKey(key, index, name, &chars) != os::kErrorSuccess) break;
    const std::string progId(name, chars);
    os::RegKey addIn = 0;
    uint32_t behavior = 0;
    if (registry.OpenKey(key, progId, os::kKeyQueryValue, &addIn) == os::kErrorSuccess) {
      uint32_t type = 0;
      uint32_t size = sizeof behavior;
      // A LoadBehavior value that is missing or not a DWORD counts as 0: the add-in is listed but
      // not loaded at start.
      if (registry.QueryValue(addIn, "LoadBehavior", &type, reinterpret_cast<uint8_t*>(&behavior),
                              &size) != os::kErrorSuccess ||
          type != os::kRegDword) {
        behavior = 0;
      }
      registry.CloseKey(addIn);
    }
    // Only a LoadBehavior of exactly 3 counts as loading at start.
    listed.emplace_back(FromAnsi(progId), behavior == 3);
  }
  registry.CloseKey(key);
  return listed;
}

}  // namespace

std::vector<std::string> OutlookStandIn::Start(bool withWindow,
                                               const host::FolderPtr& firstFolder) {
  // A second Start without a Quit in between throws.
  if (running_)
    throw ComError(static_cast<int32_t>(0x80004005), "Outlook", "Outlook is already running.");
  std::vector<std::string> report;
  std::shared_ptr<StandInExplorer> first;
  if (withWindow) {
    auto folder = dynamic_pointer_cast<StandInFolder>(
        firstFolder ? firstFolder : world_->nameSpace->GetDefaultFolder(host::olFolderInbox));
    if (!folder) throw ComError::Vb(vberr::TypeMismatch, "Outlook");
    first = std::make_shared<StandInExplorer>(world_, folder->Data(), lastBars_.get());
    world_->explorers.push_back(first);
    first->ShowFolder();
    // The first explorer is made active before the add-ins connect, but its Activate event waits
    // until after they have all connected, so their handlers hear it.
    world_->active = first;
  }
  running_ = true;
  for (const auto& [progId, atStart] : ListedAddIns()) {
    // Every listed add-in goes into the AddIns collection, even one that does not load at start.
    auto addIn = app_->AddIns()->Add(progId);
    if (!atStart) continue;
    try {
      host::ObjectPtr object = host::Classes().CreateObject(progId);
      auto connection = dynamic_pointer_cast<host::IDTExtensibility2>(object);
      if (!connection) throw ComError::Vb(vberr::TypeMismatch, "Outlook");
      // The object is recorded before OnConnection, so Quit still shuts down an add-in whose
      // connection threw.
      addIns_.emplace_back(progId, object);
      connection->OnConnection(app_, host::ext_cm_Startup, addIn, Variant());
      connection->OnStartupComplete(Variant());
      report.push_back("add-in " + progId + " loaded");
    } catch (const ComError& e) {
      // Only a ComError is reported and skipped, and loading moves on to the next add-in; any
      // other exception leaves Start.
      report.push_back("add-in " + progId + " failed: " + e.Description());
    }
  }
  if (first) first->Activate.Raise();
  return report;
}

void OutlookStandIn::Quit() {
  running_ = false;
  while (!world_->explorers.empty()) CloseExplorer(world_->explorers.back());
  for (const auto& [progId, object] : addIns_) {
    // Only objects that passed the IDTExtensibility2 check in Start were recorded, so this cast
    // finds one.
    auto connection = dynamic_pointer_cast<host::IDTExtensibility2>(object);
    try {
      connection->OnBeginShutdown(Variant());
      connection->OnDisconnection(host::ext_dm_HostShutdown, Variant());
    } catch (const ComError&) {
      // The host goes away whatever its add-ins answer.
    }
  }
  addIns_.clear();
}

std::shared_ptr<StandInExplorer> OutlookStandIn::OpenExplorer(const host::FolderPtr& folder) {
  auto target = dynamic_pointer_cast<StandInFolder>(folder);
  if (!target) throw ComError::Vb(vberr::TypeMismatch, "Outlook");
  // A new explorer takes its bars from the first open explorer, or, when none is open, from the
  // last one closed.
  const StandInCommandBars* lasting =
      world_->explorers.empty() ? lastBars_.get() : world_->explorers.front()->Bars().get();
  auto explorer = std::make_shared<StandInExplorer>(world_, target->Data(), lasting);
  world_->explorers.push_back(explorer);
  // NewExplorer is raised before the folder is shown and the explorer is activated.
  app_->ExplorerList()->NewExplorer.Raise(explorer);
  explorer->ShowFolder();
  ActivateExplorer(explorer);
  return explorer;
}

void OutlookStandIn::ActivateExplorer(const std::shared_ptr<StandInExplorer>& explorer) {
  world_->active = explorer;
  explorer->Activate.Raise();
}

void OutlookStandIn::CloseExplorer(const std::shared_ptr<StandInExplorer>& explorer) {
  explorer->Close.Raise();
  explorer->UnloadPage();
  // The bars are kept so that the next explorer opened after all are closed starts from them.
  lastBars_ = explorer->Bars();
  std::erase(world_->explorers, explorer);
  // When the closed explorer was the active one, or the active one is already gone, the most
  // recently opened remaining explorer becomes active.
  if (world_->active.lock() == explorer || world_->active.expired()) {
    world_->active.reset();
    if (!world_->explorers.empty()) ActivateExplorer(world_->explorers.back());
  }
}

std::string OutlookStandIn::ShowItemContextMenu(const std::shared_ptr<StandInExplorer>& explorer) {
  // OnUpdate is raised first so that handlers can change the bars before Describe reads the
  // context menu.
  explorer->Bars()->OnUpdate.Raise();
  return explorer->Bars()->Describe("Context Menu");
}

std::shared_ptr<StandInPropertyPages> OutlookStandIn::OpenFolderProperties(
    const host::FolderPtr& folder) {
  auto pages = std::make_shared<StandInPropertyPages>();
  // Handlers add their pages to this object during the event, and the caller then passes it to
  // ShowFolderProperties.
  world_->nameSpace->OptionsPagesAdd.Raise(pages, folder);
  return pages;
}

void OutlookStandIn::ShowFolderProperties(const host::FolderPtr& folder,
                                          const std::shared_ptr<StandInPropertyPages>& pages) {
  std::vector<Ref<host::PropertyPage>> shown;
  // Only entries that are host::PropertyPage objects reach the dialog; others are dropped.
  for (const auto& page : pages->pages_) {
    if (auto property = dynamic_pointer_cast<host::PropertyPage>(page.first))
      shown.push_back(property);
  }
  StandInPropertiesDialog dialog(folder, std::move(shown));
  dialog.ShowModal();
}

host::FolderPtr OutlookStandIn::FolderByPath(const std::string& path) const {
  FolderData* found = nullptr;
  world_->stores.ForEachFolder([&](FolderData& folder) {
    // The first matching folder is kept, and later matches are ignored.
    if (found == nullptr && TextEquals(folder.Path(), path)) found = &folder;
  });
  if (found == nullptr) return nullptr;
  return std::make_shared<StandInFolder>(world_, found);
}

void OutlookStandIn::Save() const {
  // With no store file path, nothing is written.
  if (!world_->storeFile.empty()) SaveStoreFile(world_->stores, world_->storeFile);
}

}  // namespace kov::outlook
