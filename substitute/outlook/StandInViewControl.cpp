/*
 * Shows a folder through a DASL filter that follows the folder's current view. Bind and
 * ViewSwitched forget the followed view so that FollowView takes the view's own filter again.
 * Filter, Notice and VisibleItems call FollowView first, so a view that changes beneath the
 * control is caught on the next read. SetFilter compiles the text before it changes any state, so
 * a rejected text raises and leaves the filter in force. The restoring_ flag keeps the notice
 * until the caller writes back the text in force.
 */
#include "outlook/StandInViewControl.h"

#include "base/ComError.h"
#include "base/Text.h"
#include "outlook/StandInFolder.h"

namespace kov::outlook {

FolderData* StandInViewControl::Folder() const {
  // Reads that need the folder itself raise here while Bind has given none; Filter and Notice go
  // through FollowView instead, which returns early without a folder.
  if (folder_ == nullptr) {
    throw ComError(static_cast<int32_t>(0x80004005), "Outlook View Control",
                   "The control shows no folder.");
  }
  return folder_;
}

void StandInViewControl::Bind(FolderData* folder) {
  folder_ = folder;
  ViewSwitched();
}

void StandInViewControl::ViewSwitched() {
  // Forgetting the followed view makes FollowView take the filter again even when the view name is
  // unchanged, so a switch to the same view drops a written filter.
  followedView_.reset();
  FollowView();
}

void StandInViewControl::FollowView() const {
  if (folder_ == nullptr || followedView_ == folder_->currentView) return;
  followedView_ = folder_->currentView;
  std::string own;
  for (const auto& view : folder_->views) {
    // If several views share the name the last one wins; if none has it, own stays empty.
    if (view.name == folder_->currentView) own = ViewFilterOf(view.xml);
  }
  notice_.clear();
  try {
    viewFilter_ = DaslFilter::Compile(own);
    filterText_ = own;
  } catch (const DaslError& e) {
    // A view whose stored filter cannot be read restricts nothing; the switch itself never fails.
    viewFilter_ = DaslFilter();
    filterText_.clear();
    notice_ = std::string("The filter is not valid: ") + e.what();
  }
  filter_ = viewFilter_;
}

host::FolderPtr StandInViewControl::ActiveFolder() const {
  return std::make_shared<StandInFolder>(world_, Folder());
}

std::string StandInViewControl::View() const { return Folder()->currentView; }

std::string StandInViewControl::Filter() const {
  FollowView();
  return filterText_;
}

void StandInViewControl::SetFilter(const std::string& filter) {
  DaslFilter compiled;
  try {
    compiled = DaslFilter::Compile(filter);
  } catch (const DaslError& e) {
    FollowView();
    notice_ = std::string("The filter is not valid: ") + e.what();
    // The caller may now write back the text in force, and that write keeps this notice.
    restoring_ = true;
    throw ComError(static_cast<int32_t>(0x80020009), "Outlook View Control", notice_);
  }
  // A filter written after a view change replaces the new view's filter, not the old one.
  FollowView();
  // Example: with A in force, SetFilter(B) fails and sets the notice; SetFilter(A) then keeps the
  // notice and clears restoring_, while SetFilter(C) clears the notice.
  if (!(restoring_ && filter == filterText_)) notice_.clear();
  restoring_ = false;
  filter_ = std::move(compiled);
  filterText_ = filter;
}

std::string StandInViewControl::Notice() const {
  FollowView();
  return notice_;
}

void StandInViewControl::CustomizeView() {
  if (!world_ || !world_->customizeView) return;
  if (auto edited = world_->customizeView(Filter())) SetFilter(*edited);
}

std::vector<host::ItemPtr> StandInViewControl::VisibleItems() const {
  FolderData* folder = Folder();
  FollowView();
  // An empty filter text leaves the view's own compiled filter in force.
  const DaslFilter& active = filterText_.empty() ? viewFilter_ : filter_;
  const auto& all = folder->items.View();
  std::vector<host::ItemPtr> items;
  for (const size_t row : active.MatchingRows(*folder)) {
    items.push_back(std::make_shared<StandInItem>(all[row], folder->itemType));
  }
  return items;
}

}  // namespace kov::outlook
