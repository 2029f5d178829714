// The folder options page (ProgID "Kovelin.BrastowOptions"): switches the add-in and each tab bar
// on or off for one folder, opens the wizard, the keyword lists and the bars' management, moves
// settings through ".cfg" files and from other folders, and keeps the tab selections. Its
// changes stay in the page until Apply. Outlook's folder Properties dialog and the add-in's own
// frmProperties both host it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "host/Folder.h"
#include "host/PropertyPage.h"
#include "model/Ctab4.h"
#include "model/FolderSettings.h"

namespace kov {

class BrastowOptions : public host::PropertyPage, public host::FolderPage, public forms::Form {
 public:
  BrastowOptions();
  ~BrastowOptions() override;

  static constexpr const char* kProgId = "Kovelin.BrastowOptions";
  std::string Name() const { return "Kovelin Organizer"; }
  // Set before the page is shown.
  host::FolderPtr Folder;
  void SetFolder(const host::FolderPtr& folder) override { Folder = folder; }

  // Saves the page; false when nothing was saved because the save failed.
  bool Apply();

  // The host's side. None of these lets an error out.
  void SetPageSite(host::PropertyPageSite* site) override { parent_ = site; }
  void Show() override;
  void PropertyPage_Apply() override;
  bool PropertyPage_Dirty() const override { return dirty_; }
  void PropertyPage_GetPageInfo(std::string& helpFile, int32_t& helpContext) override;
  forms::Form& PageWindow() override { return *this; }

  // The folder kind code of the picture ("INB", "SEN", "CON", …).
  std::string FolderKind() const { return picFolder.Picture; }
  const FolderSettings& Settings() const { return settings_; }
  // The page's tab set; error 91 while the page has none (not shown, or its showing failed).
  Ctab4& FolderTabs() { return Tabs(); }

  forms::PictureBox picFolder{this, "picFolder"};
  forms::CheckBox chkEnabled{this, "chkEnabled"};
  forms::Frame fraTabs{this, "fraTabs"};
  // Each bar's row names its bar, since its box and button only say "Enabled" and "Manage...".
  std::array<forms::Label, 4> lblTabBar{
      forms::Label{this, "lblTabBar(0)"}, forms::Label{this, "lblTabBar(1)"},
      forms::Label{this, "lblTabBar(2)"}, forms::Label{this, "lblTabBar(3)"}};
  std::array<forms::CheckBox, 4> chkTabEnabled{
      forms::CheckBox{this, "chkTabEnabled(0)"}, forms::CheckBox{this, "chkTabEnabled(1)"},
      forms::CheckBox{this, "chkTabEnabled(2)"}, forms::CheckBox{this, "chkTabEnabled(3)"}};
  std::array<forms::Button, 4> cmdManage{
      forms::Button{this, "cmdManage(0)"}, forms::Button{this, "cmdManage(1)"},
      forms::Button{this, "cmdManage(2)"}, forms::Button{this, "cmdManage(3)"}};
  forms::Button cmdWizard{this, "cmdWizard"};
  forms::Button cmdPWords{this, "cmdPWords"};
  forms::Frame fraStored{this, "fraStored"};
  forms::Button cmdSaveSettings{this, "cmdSaveSettings"};
  forms::CheckBox ChkSaveLastClick{this, "ChkSaveLastClick"};
  forms::Frame fraImport{this, "fraImport"};
  forms::Button cmdExportToFile{this, "cmdExportToFile"};
  forms::Button CmdImportFromFile{this, "CmdImportFromFile"};
  forms::Button cmdImport{this, "cmdImport"};
  forms::Button cmdHelp{this, "cmdHelp"};

 private:
  Ctab4& Tabs() const;
  // Places the controls within the page, the same in every host.
  void LayOut();
  // Sets the bar boxes and Manage buttons from the page's record.
  void SetBarBoxes();
  void UpdateControls();
  void SetUpControls();
  void SetControlsForTab(int index);
  void SetDirty();
  void ManageClick(int index);
  void WizardClick();
  void SaveSettingsClick();
  void ExportClick();
  void ImportFromFileClick();
  void ImportFromFolderClick();
  // The open or save dialog; empty when cancelled.
  std::string FileDialogStep(bool save);
  // Empty on success, else the text to show; a refused file changes nothing.
  std::string RestoreFolderSettingsFromFile(const std::string& path);

  std::unique_ptr<Ctab4> folderTabs_;
  FolderSettings settings_;
  host::PropertyPageSite* parent_ = nullptr;
  bool loaded_ = false;
  bool dirty_ = false;
  bool applied_ = false;
  bool guard_ = false;
};

}  // namespace kov
