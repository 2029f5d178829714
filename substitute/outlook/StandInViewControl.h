// The view control of a home page: it shows its explorer's folder and view through a DASL
// filter. Writing Filter compiles the text; a text the engine rejects raises and leaves the
// filter in force. Whenever the view it shows changes (a view switch, or the view being deleted),
// the control's filter is replaced by the new view's own filter, as the host's control does: a
// filter written for one view never carries over to the next.
//
// A filter the control cannot read is shown to the person as the host shows it: a note above
// the item list ("The filter is not valid: …") while the filter in force stays. The note stays
// through the caller putting back the filter it had, and goes with the next filter that is read
// or the next view.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/ViewControl.h"
#include "outlook/DaslFilter.h"
#include "outlook/StandInWorld.h"

namespace kov::outlook {

inline constexpr const char* kViewControlProgId = "OVCtl.OVCtl";
// The class id the mail client's setup registers the View Control under, by which a folder home
// page's object element names it.
inline constexpr const char* kViewControlClassId = "{0006F063-0000-0000-C000-000000000046}";

class StandInViewControl : public host::ViewControl {
 public:
  explicit StandInViewControl(WorldPtr world) : world_(std::move(world)) {}

  // The page's host shows the control in a window: the folder it shows, through the filter of
  // the folder's current view.
  void Bind(FolderData* folder);
  // The explorer switched the view (possibly to the one already shown): the filter becomes that
  // view's own filter.
  void ViewSwitched();

  host::FolderPtr ActiveFolder() const override;
  std::string View() const override;
  std::string Filter() const override;
  void SetFilter(const std::string& filter) override;
  void CustomizeView() override;
  std::vector<host::ItemPtr> VisibleItems() const override;
  // The note above the list; empty when the filters given could be read.
  std::string Notice() const;

 private:
  FolderData* Folder() const;
  // Takes the own filter of the folder's current view when that view is not the one the filter
  // was last taken from. Reads catch up through it, so a view that changes without a switch (the
  // view shown is deleted) is covered too.
  void FollowView() const;

  WorldPtr world_;
  FolderData* folder_ = nullptr;
  // The view whose own filter was last taken, and the filter in force; they change under const
  // reads because the view can change beneath the control.
  mutable std::optional<std::string> followedView_;
  mutable std::string filterText_;
  mutable DaslFilter filter_;
  // The current view's own filter, which an empty Filter leaves in force.
  mutable DaslFilter viewFilter_;
  mutable std::string notice_;
  // A filter was refused and the caller has not yet put back the one in force.
  bool restoring_ = false;
};

}  // namespace kov::outlook
