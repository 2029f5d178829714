#include "support/AddinSession.h"

#include "core/DefaultFolders.h"
#include "core/ProcessState.h"
#include "outlook/DaslFilter.h"
#include "outlook/StandInFolder.h"
#include "support/SmallStore.h"
#include "windows/DlModules.h"

namespace kov::testing {

AddinSession::AddinSession(const std::string& version) {
  // Everything the scripted user is shown is appended to transcript_, one line per text.
  user_.Transcript = [this](const std::string& text) { transcript_ += text + "\n"; };
  state_.gobjLib = std::make_shared<CLibZenquor>();
  state_.gobjLib->Init(substitute::DlModules::kAddinModule, nullptr, 0);
  state_.gobjRegistry = std::make_shared<CRegistry>();
  state_.gstrRegPath = state_.gobjRegistry->RegInit();
  state_.gstrRegFolders = state_.gstrRegPath + "Folders\\";
  StartOutlook(version);
}

AddinSession::~AddinSession() {
  state_.gobjCDO.reset();
  state_.gobjOLApp.reset();
  state_.DeferredFolder.reset();
}

void AddinSession::StartOutlook(const std::string& version) {
  state_.gobjCDO.reset();
  outlook::OutlookStandInOptions options;
  options.version = version;
  outlook_ = std::make_unique<outlook::OutlookStandIn>(SmallStore(), options);
  // classes_ is reassigned in place, so the object scopedClasses_ was built with stays the same
  // one.
  classes_ = host::ClassRegistry();
  outlook_->RegisterClasses(classes_);
  state_.gobjOLApp = outlook_->Application();
  // Any version other than "10.0" counts as 2003 or later.
  state_.gboolOutlook2003 = version != "10.0";
  ReadDefaultFolderNames(outlook_->NameSpace());
}

host::FolderPtr AddinSession::Folder(const std::string& path) const {
  auto folder = outlook_->FolderByPath(path);
  // An unknown path throws, so the test fails at the lookup itself.
  if (!folder) throw std::runtime_error("no folder " + path);
  return folder;
}

outlook::FolderData& AddinSession::Data(const std::string& path) const {
  return *dynamic_pointer_cast<outlook::StandInFolder>(Folder(path))->Data();
}

std::vector<std::string> AddinSession::SelectedSubjects(const std::string& path,
                                                        const std::string& filter) const {
  const auto compiled = outlook::DaslFilter::Compile(filter);
  const outlook::FolderData& folder = Data(path);
  std::vector<std::string> subjects;
  // Items are tested in folder order, so the subjects come back in the folder's order.
  for (const auto& item : folder.items) {
    if (compiled.Matches(*item, folder.itemType)) {
      subjects.push_back(item->Find(outlook::Prop::Subject)->AsString());
    }
  }
  return subjects;
}

std::vector<std::string> AddinSession::Hidden(const std::string& path) const {
  std::vector<std::string> lines;
  for (const auto& message : Data(path).hidden)
    lines.push_back(message.subject + "=" + message.body);
  return lines;
}

}  // namespace kov::testing
