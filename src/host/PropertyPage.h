// A page of a Properties dialog, as the host drives it: it shows the page, reads its dirty flag
// and asks it to apply. The page reports its changes to the object that hosts it (the page's
// parent), which enables its Apply button.
#pragma once

#include <cstdint>
#include <string>

#include "host/ComObject.h"
#include "host/Folder.h"

namespace kov::forms {
class Form;
}

namespace kov::host {

// The page's parent object, reached late-bound by the page ("OnStatusChange").
class PropertyPageSite {
 public:
  virtual ~PropertyPageSite() = default;
  virtual void OnStatusChange() = 0;
};

class PropertyPage : public ComObject {
 public:
  // The hosting dialog sets itself before showing the page and clears it (null) on closing.
  virtual void SetPageSite(PropertyPageSite* site) = 0;
  // The page becomes visible; a host may show it more than once.
  virtual void Show() = 0;
  virtual void PropertyPage_Apply() = 0;
  virtual bool PropertyPage_Dirty() const = 0;
  virtual void PropertyPage_GetPageInfo(std::string& helpFile, int32_t& helpContext) = 0;
  // The page's controls, which the host shows inside its dialog.
  virtual forms::Form& PageWindow() = 0;
};

// A page made for one folder: its late-bound "Folder" property, set before the page is shown.
class FolderPage {
 public:
  virtual ~FolderPage() = default;
  virtual void SetFolder(const FolderPtr& folder) = 0;
};

}  // namespace kov::host
