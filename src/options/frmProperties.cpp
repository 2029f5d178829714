#include "options/frmProperties.h"

#include "base/ErrorHandler.h"
#include "core/ProcessState.h"
#include "host/ClassRegistry.h"

namespace kov {

frmProperties::frmProperties() : Form("Properties") {
  tbsOptions.Tabs().Add(1, "", "Kovelin Organizer", 0);
  cmdOK.Caption = "OK";
  cmdOK.Default = true;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdApply.Caption = "Apply";
  cmdApply.Enabled = false;
  cmdApply.Click = [this] {
    if (!Options_) return;
    Options_->PropertyPage_Apply();
    // A save that failed leaves the page dirty, and Apply stays to try again.
    cmdApply.Enabled = Options_->PropertyPage_Dirty();
  };
  cmdOK.Click = [this] {
    if (Options_) Options_->PropertyPage_Apply();
    Unload();
  };
  cmdCancel.Click = [this] { Unload(); };
  LayOut();
}

void frmProperties::LayOut() {
  DialogWidth = 274;
  DialogHeight = 273;
  // The page sits in the tab strip below its one tab, with the large property-page size that
  // the page is designed for.
  tbsOptions.Bounds = {7, 7, 260, 238};
  PageArea = {11, 23, 252, 218};
  cmdOK.Bounds = {109, 252, 50, 14};
  cmdCancel.Bounds = {163, 252, 50, 14};
  cmdApply.Bounds = {217, 252, 50, 14};
}

frmProperties::~frmProperties() {
  if (Options_) {
    Options_->SetPageSite(nullptr);
    RemovePage(&Options_->PageWindow());
  }
}

void frmProperties::Form_Load() {
  try {
    Caption = Folder->Name() + " Properties";
    // The same page Outlook's Properties dialog shows, made by its class name.
    Options_ = host::CreateObjectAs<host::PropertyPage>("Kovelin.BrastowOptions");
    if (!Options_) throw ComError::Vb(vberr::ObjectNotSet);
    Options_->SetPageSite(this);
    if (auto* withFolder = dynamic_cast<host::FolderPage*>(Options_.get()))
      withFolder->SetFolder(Folder);
    EmbedPage(&Options_->PageWindow());
    Options_->Show();
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmProperties.Form_Load");
  }
}

void ShowFolderProperties(const host::FolderPtr& folder) {
  frmProperties dialog;
  dialog.Folder = folder;
  dialog.ShowModal();
}

}  // namespace kov
