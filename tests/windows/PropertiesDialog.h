// A folder's Properties dialog as the mail client shows it: the client raises OptionsPagesAdd for
// the folder, takes each page an add-in added, and shows a modal dialog captioned "<folder name>
// Properties" with one tab per page (the title given to Add, or the page's Name when that is
// empty), each page an ActiveX control sited and activated in place on its tab by a site that is
// also the page's PropertyPageSite, and OK, Cancel and Apply. GetPageInfo is asked as a page is
// shown; a page's OnStatusChange enables Apply; Apply applies every page and disables itself; OK
// applies the dirty pages and closes; Cancel closes.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Folder.h"

namespace kov::outlook {
class OutlookStandIn;
}

namespace kov::wintest {

class StandInAutomation;

class PropertiesDialog {
 public:
  // How a page reaches its site: the client site is the PropertyPageSite itself, or the page
  // asks its extended control for its "Parent", as a page written in VB does.
  enum class SiteRoute { Direct, ThroughParent };

  // Raises the stand-in's OptionsPagesAdd for `folder` and makes the dialog with the pages added
  // (hidden until Run).
  PropertiesDialog(HWND owner, StandInAutomation& automation, outlook::OutlookStandIn& standIn,
                   const host::FolderPtr& folder, SiteRoute route = SiteRoute::Direct);
  // Closes if not closed yet.
  ~PropertiesDialog();
  PropertiesDialog(const PropertiesDialog&) = delete;
  PropertiesDialog& operator=(const PropertiesDialog&) = delete;

  HWND Handle() const;
  // The tabs' texts, in order.
  std::vector<std::string> Titles() const;
  // Shows the dialog and runs its modal loop (the owner disabled) until OK or Cancel closes it.
  void Run();
  // Closes the pages and lets go of every one, and of the client's collection that held them;
  // answers how many references to the pages and to their sites are still held elsewhere (0 for
  // pages that let go of everything).
  long Close();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// The whole of it, for the folder tree's "Properties" of a mail client window.
void ShowFolderProperties(HWND owner, StandInAutomation& automation,
                          outlook::OutlookStandIn& standIn, const host::FolderPtr& folder);

}  // namespace kov::wintest
