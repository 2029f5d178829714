// The add-in's own Properties dialog for a folder (opened from the tab bar's menu): it hosts the
// folder options page and gives it OK, Cancel and Apply, as Outlook's Properties dialog does.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/TabStrip.h"
#include "host/Folder.h"
#include "host/PropertyPage.h"

namespace kov {

class frmProperties : public forms::Form, public host::PropertyPageSite {
 public:
  frmProperties();
  ~frmProperties() override;

  // Set before showing.
  host::FolderPtr Folder;
  // The page reports a change.
  void OnStatusChange() override { cmdApply.Enabled = true; }

  forms::TabStrip tbsOptions{this, "tbsOptions"};
  forms::Button cmdOK{this, "cmdOK"};
  forms::Button cmdCancel{this, "cmdCancel"};
  forms::Button cmdApply{this, "cmdApply"};

  // The hosted page (null when it could not be made).
  const Ref<host::PropertyPage>& Options() const { return Options_; }

 protected:
  void Form_Load() override;

 private:
  void LayOut();

  Ref<host::PropertyPage> Options_;
};

// Opens the dialog for the folder.
void ShowFolderProperties(const host::FolderPtr& folder);

}  // namespace kov
