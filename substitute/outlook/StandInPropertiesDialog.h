// Outlook's Properties dialog of a folder: the pages add-ins added (the options-pages event) shown
// with OK, Cancel and Apply. Apply is enabled once a page reports a change; Apply and OK apply
// every page that is dirty, OK and Cancel close.
#pragma once

#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "host/Folder.h"
#include "host/PropertyPage.h"

namespace kov::outlook {

class StandInPropertiesDialog : public forms::Form, public host::PropertyPageSite {
 public:
  StandInPropertiesDialog(const host::FolderPtr& folder,
                          std::vector<Ref<host::PropertyPage>> pages);
  ~StandInPropertiesDialog() override;

  void OnStatusChange() override { cmdApply.Enabled = true; }

  forms::Button cmdOK{this, "OK"};
  forms::Button cmdCancel{this, "Cancel"};
  forms::Button cmdApply{this, "Apply"};

 protected:
  void Form_Load() override;

 private:
  void LayOut();
  void ApplyPages();
  std::vector<Ref<host::PropertyPage>> pages_;
};

}  // namespace kov::outlook
