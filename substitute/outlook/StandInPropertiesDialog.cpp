#include "outlook/StandInPropertiesDialog.h"

namespace kov::outlook {

StandInPropertiesDialog::StandInPropertiesDialog(const host::FolderPtr& folder,
                                                 std::vector<Ref<host::PropertyPage>> pages)
    : Form(folder->Name() + " Properties"), pages_(std::move(pages)) {
  cmdOK.Caption = "OK";
  cmdOK.Default = true;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdApply.Caption = "Apply";
  cmdApply.Enabled = false;
  cmdOK.Click = [this] {
    ApplyPages();
    Unload();
  };
  cmdCancel.Click = [this] { Unload(); };
  cmdApply.Click = [this] {
    ApplyPages();
    cmdApply.Enabled = false;
    for (const auto& page : pages_) {
      if (page->PropertyPage_Dirty()) cmdApply.Enabled = true;
    }
  };
  LayOut();
}

void StandInPropertiesDialog::LayOut() {
  // The pages share one area of the large property-page size, as the tabs of a Properties
  // dialog do; the dialog draws no tabs, since the add-ins' pages are all it shows.
  DialogWidth = 266;
  DialogHeight = 253;
  PageArea = {7, 7, 252, 218};
  cmdOK.Bounds = {101, 232, 50, 14};
  cmdCancel.Bounds = {155, 232, 50, 14};
  cmdApply.Bounds = {209, 232, 50, 14};
}

StandInPropertiesDialog::~StandInPropertiesDialog() {
  for (const auto& page : pages_) {
    page->SetPageSite(nullptr);
    RemovePage(&page->PageWindow());
  }
}

void StandInPropertiesDialog::Form_Load() {
  for (const auto& page : pages_) {
    page->SetPageSite(this);
    EmbedPage(&page->PageWindow());
    page->Show();
  }
}

void StandInPropertiesDialog::ApplyPages() {
  for (const auto& page : pages_) {
    if (page->PropertyPage_Dirty()) page->PropertyPage_Apply();
  }
}

}  // namespace kov::outlook
