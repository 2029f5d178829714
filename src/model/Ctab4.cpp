#include "model/Ctab4.h"

#include <array>
#include <vector>

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"

namespace kov {
namespace {

constexpr const char* kFromName = "urn:schemas:httpmail:fromname";
constexpr const char* kDisplayTo = "urn:schemas:httpmail:displayto";
constexpr const char* kDisplayCc = "urn:schemas:httpmail:displaycc";
constexpr const char* kSenderEmail = "http://schemas.microsoft.com/mapi/proptag/0x0065001f";

}  // namespace

Ctab4::~Ctab4() {
  try {
    ClearAll();
  } catch (...) {
    // Termination releases what it can.
  }
}

bool Ctab4::SetTabs(const Bars& bars) {
  int position = 0;
  int step = 0;
  const Bars before = tabs_;
  try {
    step = 1;
    for (position = 0; position < 4; ++position) {
      tabs_[position].reset();
      tabs_[position] = bars[position];
    }
    step = 2;
    FolderSettings settings;
    if (SaveSettings(settings, false)) return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "Ctab4.Let tabs, Index:" + std::to_string(position) +
                                       ",Line:" + std::to_string(step));
  }
  // The set keeps the bars it had, so that what it holds is not taken for what was stored.
  tabs_ = before;
  return false;
}

void Ctab4::SetFolder(const host::FolderPtr& folder) {
  ClearAll();
  folder_ = folder;
  if (folder_) GetSettings();
}

void Ctab4::ChangeFolder(const host::FolderPtr& NewFolder) {
  ConvertFilters(NewFolder);
  folder_ = NewFolder;
}

bool Ctab4::SaveSettings(FolderSettings& MyFolderSettings, bool boolWithPassedSettings) {
  int step = 0;
  try {
    step = 1;
    if (!folder_) return true;
    step = 2;
    if (!boolWithPassedSettings) MyFolderSettings = GetFolderCommonSettings(folder_->EntryID());
    step = 3;
    std::array<CTabPtr, 4> bars;
    std::vector<BarToSave> save;
    for (int16_t position = 0; position < 4; ++position) {
      bars[position] = tabs_[position];
      if (!bars[position]) {
        bars[position] = std::make_shared<CTab>();
        MyFolderSettings.TabEnabled[position] = 0;
      } else {
        bars[position]->SetEnable(MyFolderSettings.TabEnabled[position]);
      }
      save.push_back({position, *bars[position]});
    }
    // The four bars are one save: the folder holds either all the new ones or all the old ones,
    // and the switches are written only when the new ones are stored, so that they never
    // describe bars the folder does not hold.
    if (!SaveBars(folder_, save)) return false;
    step = 4;
    SetFolderCommonSettings(folder_->EntryID(), MyFolderSettings);
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "SaveSettings, Line:" + std::to_string(step));
    return false;
  }
}

void Ctab4::GetSettings() { tabs_ = GetAllMySettings(folder_); }

void Ctab4::ConvertFilters(const host::FolderPtr& NewFolder) {
  const std::string& sent = G().gstrSentItems;
  const bool toSent = NewFolder && NewFolder->Name() == sent;
  const bool fromSent = folder_ && folder_->Name() == sent;
  if (!toSent && !fromSent) return;
  const std::string find1 = toSent ? kFromName : kDisplayTo;
  const std::string with1 = toSent ? kDisplayTo : kFromName;
  const std::string find2 = toSent ? kSenderEmail : kDisplayCc;
  const std::string with2 = toSent ? kDisplayCc : kSenderEmail;
  for (const auto& bar : tabs_) {
    if (!bar || bar->tabs->Count() == 0) continue;
    CTab::TabCollection converted;
    for (TabDescription tab : *bar->tabs) {
      tab.TabFilter = Replace(Replace(tab.TabFilter, find1, with1), find2, with2);
      converted.Add(tab);
    }
    bar->SetTabs(converted);
  }
}

void Ctab4::ClearAll() {
  if (!folder_) return;
  for (auto& bar : tabs_) bar.reset();
  folder_.reset();
}

}  // namespace kov
