#include "Simulator.h"

#include <filesystem>

#include "Installer.h"
#include "base/ComError.h"
#include "base/TextFile.h"
#include "outlook/SampleStore.h"
#include "outlook/StoreFile.h"
#include "windows/ComServerLoader.h"
#include "windows/DlModules.h"

namespace kov::sim {

Simulator::Simulator(const SimulatorOptions& options) : options_(options) {
  std::filesystem::create_directories(FsPath(options_.profile));
  addinFolder_ = options_.profile + "/addin";
  std::filesystem::create_directories(FsPath(addinFolder_));
  storeFile_ = options_.storeFile.empty() ? options_.profile + "/store.json" : options_.storeFile;

  substitute::SubstituteOsOptions osOptions;
  osOptions.registryFile = RegistryFile();
  osOptions.addinPath = addinFolder_ + "/Kovelin.so";
  osOptions.libraryFolders = options_.libraryFolders;
  os_ = std::make_unique<substitute::SubstituteOs>(osOptions, false);
  scopedOs_ = std::make_unique<kov::os::ScopedOs>(os_->Services());

  std::error_code ec;
  outlook::StoreSet stores = std::filesystem::exists(FsPath(storeFile_), ec)
                                 ? outlook::LoadStoreFile(storeFile_)
                                 : outlook::BuildSampleStore();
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
  if (!options_.programFolder.empty()) InstallAddin(options_.programFolder, addinFolder_);
}

Simulator::~Simulator() {
  outlook_->Quit();
  outlook_.reset();
}

void Simulator::Wait(int64_t ms) {
  if (options_.virtualClock) {
    loop_.FastForwardBy(ms);
  } else {
    loop_.RunUntil([] { return false; }, ms);
  }
}

void Simulator::Persist() {
  outlook::SaveStoreFile(outlook_->World().stores, storeFile_);
  os_->Registry().Save();
}

}  // namespace kov::sim
