#include "options/BrastowOptions.h"

#include "base/BoundedFile.h"
#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/Boundary.h"
#include "core/ProcessState.h"
#include "explorer/cExplorer.h"
#include "explorer/mdlShare.h"
#include "forms/ModalDriver.h"
#include "forms/Screen.h"
#include "host/Application.h"
#include "host/NameSpace.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"
#include "options/SettingsFile.h"
#include "options/SharedDialogs.h"
#include "options/frmTabManage.h"
#include "platform/HelpTopics.h"
#include "wizard/RunFolderWizard.h"

namespace kov {

namespace {

constexpr const char* kTitle = "Kovelin Organizer";
// A settings file is a few lines per tab; anything this large is not one.
constexpr uint64_t kLargestSettingsFile = 16 * 1024 * 1024;

void Log(const std::string& point) { HandleError(G().gobjLib.get(), point); }

int32_t AskOkCancel(const std::string& text, const std::string& title) {
  return forms::MsgBox(text, forms::vbOKCancel | forms::vbExclamation | forms::vbMsgBoxHelpButton,
                       title, help::HelpFilePath(), 0);
}

bool SameFolder(const host::FolderPtr& a, const host::FolderPtr& b) {
  return a && b && a->FolderPath() == b->FolderPath() && a->Name() == b->Name();
}

}  // namespace

BrastowOptions::BrastowOptions() : Form("Kovelin Organizer") {
  chkEnabled.Caption = "Enable Kovelin Organizer for this folder";
  fraTabs.Caption = "Tab Bars";
  // The bars by the names the management dialog's titles give them.
  static const char* kBars[4] = {"Upper Tab Bar", "Right Tab Bar", "Lower Tab Bar", "Left Tab Bar"};
  for (int i = 0; i < 4; ++i) {
    lblTabBar[i].Caption = kBars[i];
    chkTabEnabled[i].Caption = "Enabled";
    chkTabEnabled[i].ToolTipText = std::string("Enable ") + kBars[i];
    chkTabEnabled[i].Click = Guarded("Options.chkTabEnabled_Click", [this, i] {
      if (guard_) return;
      SetDirty();
      SetControlsForTab(i);
    });
    cmdManage[i].Caption = "Manage...";
    cmdManage[i].ToolTipText = "Opens managing form for your Tabs in particular Tab Bar";
    cmdManage[i].Click = Guarded("Options.cmdManage_Click", [this, i] { ManageClick(i); });
  }
  cmdWizard.Caption = "Setup Wizard...";
  cmdWizard.ToolTipText = "Starts Kovelin Organizer Wizard to set up Tabs for this folder";
  cmdPWords.Caption = "Customize keyword lists ...";
  cmdPWords.ToolTipText = "Opens user-defined keyword lists for customizing";
  fraStored.Caption = "Storing Options";
  cmdSaveSettings.Caption = "Save current Tab selections";
  cmdSaveSettings.ToolTipText =
      "Kovelin Organizer saves your current Tab selections in this folder";
  ChkSaveLastClick.Caption = "Restore Tab selections";
  ChkSaveLastClick.ToolTipText =
      "Kovelin Organizer restores your previous Tab selections when you open this folder";
  fraImport.Caption = "Import / Export of Settings";
  cmdExportToFile.Caption = "Export settings to file...";
  cmdExportToFile.ToolTipText = "Exports all Tab settings of this folder to file";
  CmdImportFromFile.Caption = "Import settings from file...";
  CmdImportFromFile.ToolTipText =
      "Replaces all current Tab settings with the settings from previously exported file";
  cmdImport.Caption = "Import settings from folder...";
  cmdImport.ToolTipText = "Imports Tab settings from another Outlook folder";
  cmdHelp.Caption = "Help";

  // The page lives in the host's Properties dialog, so its controls' handlers are called by the
  // host: each runs behind the boundary, as the tab-bar control's do.
  chkEnabled.Click = Guarded("Options.chkEnabled_Click", [this] {
    SetUpControls();
    SetDirty();
  });
  ChkSaveLastClick.Click = Guarded("Options.ChkSaveLastClick_Click", [this] {
    SetDirty();
    cmdSaveSettings.Enabled = ChkSaveLastClick.Value() == 0;
  });
  cmdWizard.Click = Guarded("Options.cmdWizard_Click", [this] { WizardClick(); });
  cmdSaveSettings.Click = Guarded("Options.cmdSaveSettings_Click", [this] { SaveSettingsClick(); });
  cmdPWords.Click = Guarded("Options.cmdPWords_Click", [] { ShowKeywordLists(0); });
  cmdHelp.Click =
      Guarded("Options.cmdHelp_Click", [] { help::ShowHelpTopic(help::kFolderOptions); });
  cmdExportToFile.Click = Guarded("Options.cmdExportToFile_Click", [this] { ExportClick(); });
  CmdImportFromFile.Click =
      Guarded("Options.CmdImportFromFile_Click", [this] { ImportFromFileClick(); });
  cmdImport.Click = Guarded("Options.cmdImport_Click", [this] { ImportFromFolderClick(); });
  LayOut();
}

void BrastowOptions::LayOut() {
  // The large property-page size, the area a Properties dialog leaves each of its pages.
  DialogWidth = 252;
  DialogHeight = 218;
  picFolder.Bounds = {7, 7, 21, 20};
  chkEnabled.Bounds = {35, 12, 160, 10};
  // One row per bar: its name, its switch, its Manage button; the wizard, which sets up every
  // bar, heads the column at the right.
  fraTabs.Bounds = {7, 34, 238, 86};
  for (size_t i = 0; i < 4; ++i) {
    const int y = 45 + 18 * static_cast<int>(i);
    lblTabBar[i].Bounds = {14, y + 3, 50, 8};
    chkTabEnabled[i].Bounds = {68, y + 2, 40, 10};
    cmdManage[i].Bounds = {112, y, 50, 14};
  }
  cmdWizard.Bounds = {184, 45, 54, 14};
  fraImport.Bounds = {7, 127, 115, 68};
  cmdExportToFile.Bounds = {14, 138, 101, 14};
  CmdImportFromFile.Bounds = {14, 156, 101, 14};
  cmdImport.Bounds = {14, 174, 101, 14};
  fraStored.Bounds = {129, 127, 116, 45};
  ChkSaveLastClick.Bounds = {136, 138, 102, 10};
  cmdSaveSettings.Bounds = {136, 151, 102, 14};
  cmdPWords.Bounds = {129, 179, 116, 14};
  cmdHelp.Bounds = {195, 197, 50, 14};
}

Ctab4& BrastowOptions::Tabs() const {
  if (!folderTabs_ || !Folder) throw ComError::Vb(vberr::ObjectNotSet);
  return *folderTabs_;
}

BrastowOptions::~BrastowOptions() {
  try {
    folderTabs_.reset();
    Folder.reset();
  } catch (...) {
    // Releasing never fails the host.
  }
}

void BrastowOptions::Show() {
  try {
    if (!Folder) return;
    // Shown again (the person went to another page and back): the page keeps what the person
    // changed and has not applied yet.
    if (loaded_) return;
    folderTabs_ = std::make_unique<Ctab4>();
    folderTabs_->SetFolder(Folder);
    settings_ = GetFolderCommonSettings(Folder->EntryID());
    ProcessState& g = G();
    std::string kind = "FOL";
    switch (Folder->DefaultItemType()) {
      case 1:
        kind = "APP";
        break;
      case 2:
        kind = "CON";
        break;
      case 3:
        kind = "TAS";
        break;
      case 5:
        kind = "NOT";
        break;
      case 0: {
        const std::string name = Folder->Name();
        auto has = [&](const std::string& part) {
          return !part.empty() && InStr(name, part, Compare::Text) > 0;
        };
        if (has(g.gstrSentItems))
          kind = "SEN";
        else if (has(g.gstrDeletedItems))
          kind = "DEL";
        else if (has(g.gstrInbox))
          kind = "INB";
        else if (has(g.gstrOutbox))
          kind = "OUT";
        else if (has(g.gstrDrafts))
          kind = "DRA";
        else if (g.gboolOutlook2003 && has(g.gstrJunk))
          kind = "JUN";
        break;
      }
      default:
        break;
    }
    picFolder.Picture = kind;
    UpdateControls();
    MessageLoop::Current().DoEvents();
    loaded_ = true;
  } catch (...) {
    // A page that could not show its folder keeps no half-read tab set: Apply then stores
    // nothing rather than defaults over what the folder has.
    folderTabs_.reset();
    Log("Options.UserControl_Show");
  }
}

void BrastowOptions::UpdateControls() {
  try {
    chkEnabled.SetValue(settings_.Enabled == 1 ? 1 : 0);
    ChkSaveLastClick.SetValue(settings_.SaveLastClick == 1 ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
      chkTabEnabled[i].SetValue(settings_.TabEnabled[i] == 1 ? 1 : 0);
      SetControlsForTab(i);
    }
    SetUpControls();
  } catch (...) {
    Log("Options.UpdateControls");
  }
}

void BrastowOptions::SetUpControls() {
  int step = 0;
  try {
    step = 1;
    const bool enabled = chkEnabled.Value() == 1;
    bool allOff = enabled && loaded_;
    if (allOff && folderTabs_) {
      for (const CTabPtr& bar : folderTabs_->tabs()) {
        if (bar && bar->Enable() == 1) allOff = false;
      }
    }
    step = 2;
    for (int i = 0; i < 4; ++i) {
      int16_t value = 1;
      if (!allOff) {
        const CTabPtr bar = folderTabs_ ? folderTabs_->tabs()[i] : nullptr;
        value = bar && bar->Enable() == 1 ? 1 : 0;
      }
      chkTabEnabled[i].SetValue(value);
      chkTabEnabled[i].Enabled = enabled;
      cmdManage[i].Enabled = enabled && chkTabEnabled[i].Value() == 1;
    }
    step = 3;
    for (forms::Control* control :
         std::initializer_list<forms::Control*>{&cmdImport, &cmdExportToFile, &CmdImportFromFile,
                                                &cmdWizard, &cmdPWords, &ChkSaveLastClick}) {
      control->Enabled = enabled;
    }
    cmdSaveSettings.Enabled = ChkSaveLastClick.Enabled && ChkSaveLastClick.Value() == 0;
    step = 4;
    if (cmdWizard.Enabled && Folder) {
      const int32_t type = Folder->DefaultItemType();
      cmdWizard.Enabled = type == 0 || type == 1 || type == 2 || type == 3 || type == 5;
    }
  } catch (...) {
    Log("Options.SetUpControls, Line:" + std::to_string(step));
  }
}

void BrastowOptions::SetControlsForTab(int index) {
  try {
    const bool enabled = chkEnabled.Value() == 1;
    if (enabled && loaded_) {
      bool anyChecked = false;
      for (const auto& box : chkTabEnabled) anyChecked = anyChecked || box.Value() == 1;
      if (!anyChecked) {
        const int32_t answer = AskOkCancel(
            "\"Enable Kovelin Organizer for this folder\" option is checked, but all Tab Bars are "
            "disabled.\r\nClicking \"OK\" enables all Tab Bars on this folder.",
            "Kovelin Organizer - Contradictory selection");
        if (answer == forms::vbOK) {
          guard_ = true;
          for (int i = 0; i < 4; ++i) {
            chkTabEnabled[i].SetValue(1);
            settings_.TabEnabled[i] = 1;
            cmdManage[i].Enabled = true;
          }
          guard_ = false;
        }
      }
      settings_.TabEnabled[index] = chkTabEnabled[index].Value() == 1 ? 1 : 0;
    }
    cmdManage[index].Enabled = chkTabEnabled[index].Value() == 1 && enabled;
  } catch (...) {
    guard_ = false;
    Log("Options.SetControlsForTab");
  }
}

void BrastowOptions::SetDirty() {
  try {
    applied_ = false;
    if (loaded_ && parent_ != nullptr) {
      dirty_ = true;
      try {
        parent_->OnStatusChange();
      } catch (...) {
        // The host's notification is a courtesy; its failure changes nothing here.
      }
    }
  } catch (...) {
    Log("Options.SetDirty");
  }
}

void BrastowOptions::ManageClick(int index) {
  try {
    // The bar that shows the views now; the dialog takes the views from it when another bar
    // becomes the views bar.
    Ctab4& tabs = Tabs();
    int viewsBefore = -1;
    for (int i = 0; i < 4 && viewsBefore < 0; ++i) {
      const CTabPtr bar = tabs.tabs()[i];
      if (bar && bar->Views()) viewsBefore = i;
    }
    const TabManageResult result = ShowTabManage(static_cast<int16_t>(index), tabs, false);
    if (result.boolChanged) {
      SetDirty();
      settings_.MultiLine[index] = result.intMultiline;
    }
    const CTabPtr bar = tabs.tabs()[index];
    if (bar && bar->Views() && index != settings_.ViewIndex) {
      // Only a bar that showed the views loses its box; the record's ViewIndex means nothing
      // while no bar shows them, and would otherwise hide an ordinary bar.
      if (viewsBefore >= 0 && viewsBefore != index) chkTabEnabled[viewsBefore].SetValue(0);
      settings_.ViewIndex = static_cast<int16_t>(index);
    }
  } catch (...) {
    Log("Options.cmdManage_Click");
  }
}

void BrastowOptions::WizardClick() {
  try {
    Ctab4& tabs = Tabs();
    int32_t mask = 0;
    for (int i = 0; i < 4; ++i) {
      if (chkTabEnabled[i].Value() == 1) mask += 4 << i;
    }
    forms::ScopedHourglass hourglass;
    FolderSettings result = settings_;
    // The wizard works on a copy of the bars, so that a wizard left by Cancel leaves the page's
    // bars as they were.
    Ctab4 scratch;
    scratch.ChangeFolder(Folder);
    const Ctab4::Bars current = tabs.tabs();
    Ctab4::Bars copies{};
    for (int i = 0; i < 4; ++i) {
      if (!current[i]) continue;
      copies[i] = std::make_shared<CTab>(*current[i]);
    }
    scratch.TakeBars(copies);
    if (!RunFolderWizard(scratch, mask, result, true)) return;
    tabs.TakeBars(scratch.tabs());
    settings_ = result;
    for (int i = 0; i < 4; ++i) chkTabEnabled[i].SetValue(settings_.TabEnabled[i] == 1 ? 1 : 0);
    SetDirty();
  } catch (...) {
    Log("Options.cmdWizard_Click");
  }
}

void BrastowOptions::SaveSettingsClick() {
  try {
    ProcessState& g = G();
    if (!g.gcolExplorers.Contains(g.ActiveExplorerKey)) return;
    const Ref<cExplorer> wrapper = g.gcolExplorers.Item(g.ActiveExplorerKey);
    const Ref<Ctab4>& shown = wrapper->mvarCurentTab;
    if (!shown || !shown->Folder() || !Folder) return;
    if (shown->Folder()->EntryID() != Folder->EntryID()) return;
    // Only the selections are saved: the bars and switches as stored stay, whatever the page
    // holds unapplied.
    Ctab4& tabs = Tabs();
    Ctab4 stored;
    stored.SetFolder(Folder);
    const Ctab4::Bars bars = stored.tabs();
    for (const CTabPtr& bar : bars) {
      // A bar that could not be read would be written back without its tabs.
      if (!bar) {
        forms::MsgBox(kSettingsReadError, forms::vbExclamation, kTitle);
        return;
      }
    }
    for (int i = 0; i < 4; ++i) bars[i]->Index = g.SelectedTabs[i];
    FolderSettings storedSettings = GetFolderCommonSettings(Folder->EntryID());
    if (!stored.SaveSettings(storedSettings, true)) return;
    for (int i = 0; i < 4; ++i) {
      if (tabs.tabs()[i]) tabs.tabs()[i]->Index = g.SelectedTabs[i];
    }
    SetDirty();
  } catch (...) {
    Log("Options.cmdSaveSettings_Click");
  }
}

bool BrastowOptions::Apply() {
  int step = 0;
  try {
    step = 1;
    if (applied_) return true;
    Ctab4& tabs = Tabs();
    applied_ = true;
    step = 2;
    for (int i = 0; i < 4; ++i) settings_.TabEnabled[i] = chkTabEnabled[i].Value() == 1 ? 1 : 0;
    step = 3;
    int viewsBar = -1;
    for (int i = 0; i < 4 && viewsBar < 0; ++i) {
      const CTabPtr bar = tabs.tabs()[i];
      if (bar && bar->Views()) viewsBar = i;
    }
    step = 4;
    settings_.Enabled = chkEnabled.Value() == 1 ? 1 : 0;
    settings_.SaveLastClick = ChkSaveLastClick.Value() == 1 ? 1 : 0;
    if (viewsBar >= 0) {
      settings_.WithViews = 1;
      settings_.ViewIndex = static_cast<int16_t>(viewsBar);
    } else {
      settings_.WithViews = 0;
    }
    step = 5;
    if (!tabs.SaveSettings(settings_, true)) {
      // Nothing is reported as saved: the page stays dirty and the next Apply tries again.
      applied_ = false;
      return false;
    }
    dirty_ = false;
    step = 6;
    ProcessState& g = G();
    // Every window that shows the folder shows the new settings, not only the active one. A
    // window's folder switch and its tab bar act only for the active window, so each other window
    // is reselected as the active one for the moment; the active window goes last, so that the
    // folder's home page is left as it shows.
    std::vector<Ref<cExplorer>> wrappers;
    Ref<cExplorer> active;
    for (const auto& wrapper : g.gcolExplorers) {
      if (!wrapper->mvarCurentTab || !SameFolder(wrapper->mvarCurentTab->Folder(), Folder))
        continue;
      if (wrapper->ExplorerKey() == g.ActiveExplorerKey) {
        active = wrapper;
      } else {
        wrappers.push_back(wrapper);
      }
    }
    if (active) wrappers.push_back(active);
    const std::string activeKey = g.ActiveExplorerKey;
    struct RestoreKey {
      ProcessState& g;
      const std::string& key;
      ~RestoreKey() { g.ActiveExplorerKey = key; }
    } restoreKey{g, activeKey};
    for (const Ref<cExplorer>& wrapper : wrappers) {
      g.ActiveExplorerKey = wrapper->ExplorerKey();
      ReselectFolder(Folder, wrapper->Explorer());
      if (settings_.Enabled == 0 && !g.gboolOutlook2003) {
        RestoreFolder(Folder, false);
        ReselectFolder(Folder, wrapper->Explorer());
      }
    }
    step = 7;
    if (!IsFolderEnabled(Folder)) RestoreFolder(Folder, false);
    return true;
  } catch (...) {
    Log("Options.Apply");
    return step > 5;
  }
}

void BrastowOptions::PropertyPage_Apply() {
  try {
    Apply();
  } catch (...) {
    Log("Options.Apply");
  }
}

void BrastowOptions::PropertyPage_GetPageInfo(std::string& helpFile, int32_t& helpContext) {
  helpFile.clear();
  helpContext = 0;
}

std::string BrastowOptions::FileDialogStep(bool save) {
  std::string chosen;
  try {
    ProcessState& g = G();
    const std::string remembered =
        g.gobjRegistry->GetValue(g.gstrRegFolders, "Path", "").ToString();
    forms::FileDialogRequest request;
    request.save = save;
    request.title = kTitle;
    request.filter = "*.cfg";
    request.defaultExt = "cfg";
    request.initialDir = remembered;
    if (save) {
      request.fileName = SettingsFileName(Folder->Name());
      request.flags = forms::cdlOFNExplorer | forms::cdlOFNOverwritePrompt |
                      forms::cdlOFNNoChangeDir | forms::cdlOFNHideReadOnly;
    } else {
      request.fileName = "*.cfg";
      request.flags = forms::cdlOFNExplorer | forms::cdlOFNFileMustExist |
                      forms::cdlOFNNoChangeDir | forms::cdlOFNHideReadOnly;
    }
    const std::optional<std::string> answer = forms::CurrentModalDriver().FileDialog(request);
    if (!answer || answer->empty()) return "";
    // The folder is remembered from the name as chosen, before the pattern is taken out of it.
    const size_t slash = answer->find_last_of("\\/");
    int32_t type = 1;
    g.gobjRegistry->SetValue(g.gstrRegFolders, "Path",
                             slash == std::string::npos ? std::string() : answer->substr(0, slash),
                             type);
    chosen = Replace(*answer, "*.cfg", "");
  } catch (...) {
    // The dialog step ignores its errors: what was chosen so far stands.
  }
  return chosen;
}

void BrastowOptions::ExportClick() {
  try {
    Ctab4& tabs = Tabs();
    const std::string path = FileDialogStep(true);
    if (path.empty()) return;
    const SettingsFileLines file =
        WriteSettingsFile(Folder->DefaultItemType(), Folder->Name(), settings_, tabs.tabs());
    if (!file.error.empty()) {
      forms::MsgBox(file.error, forms::vbExclamation, kTitle);
      return;
    }
    try {
      WriteTextLines(path, file.lines);
    } catch (const std::exception&) {
      forms::MsgBox("The settings could not be written to \"" + path + "\".", forms::vbExclamation,
                    kTitle);
    }
  } catch (...) {
    Log("Options.cmdExportToFile_Click");
  }
}

void BrastowOptions::ImportFromFileClick() {
  try {
    if (AskOkCancel("Kovelin Organizer will remove all current settings of Tabs and import Tab "
                    "settings from the selected file.",
                    "Kovelin Organizer - Import Settings From File") != forms::vbOK) {
      return;
    }
    const std::string path = FileDialogStep(false);
    if (path.empty()) return;
    const std::string error = RestoreFolderSettingsFromFile(path);
    if (error.empty()) {
      SetDirty();
    } else {
      forms::MsgBox(error, forms::vbExclamation, kTitle);
    }
  } catch (...) {
    Log("Options.CmdImportFromFile_Click");
  }
}

std::string BrastowOptions::RestoreFolderSettingsFromFile(const std::string& path) {
  try {
    Ctab4& tabs = Tabs();
    const FileBytes file = ReadBoundedFile(path, kLargestSettingsFile);
    if (file.fault != FileFault::None) return kSettingsReadError;
    const auto read = ReadSettingsFile(
        file.bytes, {Folder->DefaultItemType(), Folder->Name(), G().gstrSentItems});
    if (const auto* refusal = std::get_if<std::string>(&read)) return *refusal;
    const SettingsFileContent& content = std::get<SettingsFileContent>(read);
    Ctab4::Bars bars{};
    for (int i = 0; i < 4; ++i) {
      auto bar = std::make_shared<CTab>();
      if (content.bars[i]) {
        bar->SetEnable(content.bars[i]->Enable);
        bar->Index = content.bars[i]->Index;
        for (const auto& tab : content.bars[i]->tabs) bar->AddNewTab(tab);
        if (content.settings.WithViews == 1) bar->SetViews(content.settings.ViewIndex == i);
      }
      bars[i] = bar;
    }
    // The bars are stored at once; the page takes the file only when they were.
    if (!tabs.SetTabs(bars)) return kSettingsReadError;
    settings_ = content.settings;
    SetBarBoxes();
    return "";
  } catch (...) {
    guard_ = false;
    Log("Options.RestoreFolderSettingsFromFile");
    return kSettingsReadError;
  }
}

void BrastowOptions::SetBarBoxes() {
  // Under the guard: the boxes take the imported record as a whole, so no box asks the
  // contradictory-selection question halfway and overrides it.
  guard_ = true;
  struct ClearGuard {
    bool& guard;
    ~ClearGuard() { guard = false; }
  } clearGuard{guard_};
  for (int i = 0; i < 4; ++i) chkTabEnabled[i].SetValue(settings_.TabEnabled[i] == 1 ? 1 : 0);
  for (int i = 0; i < 4; ++i) {
    cmdManage[i].Enabled = chkEnabled.Value() == 1 && chkTabEnabled[i].Value() == 1;
  }
}

void BrastowOptions::ImportFromFolderClick() {
  try {
    if (AskOkCancel("Kovelin Organizer will remove all current settings of Tabs and import Tabs "
                    "settings from the selected folder",
                    "Kovelin Organizer - Import Settings From") != forms::vbOK) {
      return;
    }
    Tabs();
    const host::FolderPtr picked = G().gobjOLApp->GetNamespace("MAPI")->PickFolder();
    // A person who cancels the picker has changed their mind, not the folder's switch.
    if (!picked) return;
    if (picked->EntryID() == Folder->EntryID()) {
      if (!IsFolderEnabled(Folder)) chkEnabled.SetValue(0);
      return;
    }
    if (picked->DefaultItemType() != Folder->DefaultItemType()) {
      forms::MsgBox(kSettingsTypeError, forms::vbExclamation, kTitle);
      return;
    }
    if (!IsFolderEnabled(picked)) {
      forms::MsgBox(
          std::string("Selected folder not have the ") + "Kovelin Organizer" + " settings!",
          forms::vbExclamation, kTitle);
      return;
    }
    // Read into a set of our own first: the page takes the other folder's bars only once they
    // were read completely.
    auto loaded = std::make_unique<Ctab4>();
    loaded->SetFolder(picked);
    for (const CTabPtr& bar : loaded->tabs()) {
      // A bar that could not be read: the page keeps what it had rather than half the folder.
      if (!bar) {
        forms::MsgBox(kSettingsReadError, forms::vbExclamation, kTitle);
        return;
      }
    }
    loaded->ChangeFolder(Folder);
    const FolderSettings pickedSettings = GetFolderCommonSettings(picked->EntryID());
    folderTabs_ = std::move(loaded);
    settings_ = pickedSettings;
    SetBarBoxes();
    SetDirty();
  } catch (...) {
    Log("Options.cmdImport_Click");
  }
}

}  // namespace kov
