#include "Simulator.h"

#include <filesystem>
#include <vector>

#include "Installer.h"
#include "StaleTemporaries.h"
#include "base/ComError.h"
#include "base/TextFile.h"
#include "host/NameSpace.h"
#include "outlook/SampleStore.h"
#include "outlook/StoreFile.h"
#include "windows/ComServerLoader.h"
#include "windows/DlModules.h"

namespace kov::sim {
namespace {

// Outlook opens its window on the default store's Inbox and cannot start without one: such a
// store file is bad input, refused before anything runs.
void RefuseStoresWithoutInbox(const outlook::StoreSet& stores, const std::string& file) {
  // Depth-first walk of the first store's folder tree on an explicit stack, stopping at the first
  // folder marked as the Inbox; an empty store list leaves found false and is refused too.
  bool found = false;
  if (!stores.stores.empty()) {
    std::vector<const outlook::FolderData*> pending{stores.stores.front()->root.get()};
    while (!pending.empty() && !found) {
      const outlook::FolderData* folder = pending.back();
      pending.pop_back();
      found = folder->defaultFolder == host::olFolderInbox;
      for (const auto& child : folder->folders) pending.push_back(child.get());
    }
  }
  if (!found) {
    throw outlook::StoreFileError(
        file +
        ": the first store has no folder with \"defaultFolder\": 6 (the Inbox Outlook opens)");
  }
}

}  // namespace

std::string ProfileDatabase(const std::string& profile) { return profile + "/store.db"; }

Simulator::Simulator(const SimulatorOptions& options) : options_(options) {
  std::filesystem::create_directories(FsPath(options_.profile));
  addinFolder_ = options_.profile + "/addin";
  std::filesystem::create_directories(FsPath(addinFolder_));
  const bool ownStore = options_.storeFile.empty();
  // With profile "p" and no --store, the stores live in "p/store.db"; with --store, the given file
  // is used as it is.
  storeFile_ = ownStore ? ProfileDatabase(options_.profile) : options_.storeFile;
  // The run owns the profile and the store file (RunLock): whatever temporaries a process that
  // ended left of them is stale.
  RemoveStaleTemporaries(options_.profile, {"store.db", "store.json", "registry.reg"});
  RemoveStaleTemporaries(addinFolder_);
  if (!ownStore) {
    const auto store = FsPath(storeFile_);
    // A bare name such as "stores.json" has an empty parent, so the current folder is searched,
    // and only temporaries of that one file name are removed there.
    RemoveStaleTemporaries(store.parent_path().empty() ? "." : store.parent_path().string(),
                           {store.filename().string()});
  }

  substitute::SubstituteOsOptions osOptions;
  osOptions.registryFile = RegistryFile();
  osOptions.addinPath = addinFolder_ + "/Kovelin.so";
  osOptions.libraryFolders = options_.libraryFolders;
  os_ = std::make_unique<substitute::SubstituteOs>(osOptions, false);
  scopedOs_ = std::make_unique<kov::os::ScopedOs>(os_->Services());

  std::error_code ec;
  outlook::StoreSet stores;
  std::string readFrom = storeFile_;
  // A --store file is always read as JSON, even when it exists; readFrom is the file a refused
  // store is reported against.
  if (ownStore && std::filesystem::exists(FsPath(storeFile_), ec)) {
    database_ = outlook::StoreDatabase::Open(storeFile_, stores);
  } else if (const std::string json = ownStore ? options_.profile + "/store.json" : storeFile_;
             std::filesystem::exists(FsPath(json), ec)) {
    // A profile from before the database: read here, moved into the database by Persist.
    stores = outlook::LoadStoreFile(json);
    readFrom = json;
  } else {
    stores = outlook::BuildSampleStore();
  }
  RefuseStoresWithoutInbox(stores, readFrom);
  outlook::OutlookStandInOptions outlookOptions;
  outlookOptions.version = options_.version;
  outlook_ = std::make_unique<outlook::OutlookStandIn>(std::move(stores), outlookOptions);
  outlook_->RegisterClasses(classes_);
  host::ComServerHost services;
  services.os = &kov::os::Os();
  services.classes = &classes_;
  services.loop = &loop_;
  services.modalDriver = &user_;
  substitute::InstallComServerLoader(classes_, services);
  // A failed install is kept as text, not raised: the run goes on without the add-in.
  if (!options_.programFolder.empty()) {
    addinProblem_ = InstallAddin(options_.programFolder, addinFolder_);
  }
}

Simulator::~Simulator() {
  outlook_->Quit();
  outlook_.reset();
}

void Simulator::Wait(int64_t ms) {
  if (options_.virtualClock) {
    loop_.FastForwardBy(ms);
  } else {
    // The predicate never holds, so the loop runs timers and posted work for the full ms of wall
    // time.
    loop_.RunUntil([] { return false; }, ms);
  }
}

void Simulator::Persist() {
  outlook::StoreSet& stores = outlook_->World().stores;
  if (!options_.storeFile.empty()) {
    outlook::SaveStoreFile(stores, storeFile_);
  } else if (database_ != nullptr) {
    database_->Save(stores);
  } else {
    database_ = outlook::StoreDatabase::Create(storeFile_, stores);
  }
  os_->Registry().Save();
}

void Simulator::CheckStoreLoads() const {
  if (!options_.storeFile.empty()) {
    outlook::LoadStoreFile(storeFile_);
    return;
  }
  outlook::StoreSet stores;
  const auto database = outlook::StoreDatabase::Open(storeFile_, stores);
  // The items are read only for what a malformed store raises; the stores read here are discarded.
  outlook::ReadAllItems(stores);
}

}  // namespace kov::sim
