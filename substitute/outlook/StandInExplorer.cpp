/*
 * Implements an explorer window over a folder record. Switching folder raises BeforeFolderSwitch,
 * which may cancel; otherwise the old home page is unloaded, the selection cleared and the new
 * folder shown. Showing a folder fills in a default view. When the folder's web view is on with a
 * file address, it loads that page and binds each view control on it to the folder; a load failure
 * is kept as text rather than thrown. The selection holds item wrappers taken from the current
 * folder by position.
 */
#include "outlook/StandInExplorer.h"

#include "base/ComError.h"
#include "base/Text.h"
#include "outlook/StandInApplication.h"
#include "outlook/StandInFolder.h"
#include "outlook/StandInViewControl.h"

namespace kov::outlook {

host::ItemPtr StandInSelection::Item(int32_t index) const {
  if (index < 1 || index > Count()) throw ComError::Vb(vberr::SubscriptOutOfRange, "Outlook");
  return items_[index - 1];
}

std::optional<std::string> PagePathOf(const std::string& url) {
  if (!TextEquals(Left(url, 5), "file:")) return std::nullopt;
  std::string path = Mid(url, 6);
  if (Left(path, 3) == "///") path = Mid(path, 3);  // keeps the leading "/" of an absolute path
  if (path.empty()) return std::nullopt;
  return path;
}

StandInExplorer::StandInExplorer(WorldPtr world, FolderData* folder,
                                 const StandInCommandBars* lastingBars)
    : world_(std::move(world)),
      folder_(folder),
      bars_(std::make_shared<StandInCommandBars>(world_->missingCommandBars, lastingBars)) {}

// Null once the application object is gone, since the world holds it weakly.
Ref<host::Application> StandInExplorer::Application() const { return world_->application.lock(); }

host::FolderPtr StandInExplorer::CurrentFolder() const {
  return std::make_shared<StandInFolder>(world_, folder_);
}

void StandInExplorer::SetCurrentFolder(const host::FolderPtr& folder) {
  auto target = dynamic_pointer_cast<StandInFolder>(folder);
  if (!target) throw ComError::Vb(vberr::TypeMismatch, "Outlook");
  bool cancel = false;
  BeforeFolderSwitch.Raise(folder, cancel);
  // A cancel leaves the folder, page and selection as they were.
  if (cancel) return;
  // The old page is unloaded while folder_ still names the folder it was bound to.
  UnloadPage();
  folder_ = target->Data();
  selection_->items_.clear();
  ShowFolder();
}

std::string StandInExplorer::CurrentView() const { return folder_->currentView; }

void StandInExplorer::SetCurrentView(const std::string& view) {
  for (const auto& record : folder_->views) {
    if (TextEquals(record.name, view)) {
      // Stores the record's own spelling, whatever case the caller used.
      folder_->currentView = record.name;
      // Each switch, even away and straight back, gives the page's view control the view's own
      // filter before anyone hears of the switch.
      if (page_) {
        for (const auto& element : page_->Elements()) {
          if (auto control = dynamic_pointer_cast<StandInViewControl>(element->Object())) {
            control->ViewSwitched();
          }
        }
      }
      ViewSwitch.Raise();
      return;
    }
  }
  // No view has that name: raises, and the current view stays unchanged.
  RaiseNotFound("view \"" + view + "\"");
}

void StandInExplorer::UnloadPage() {
  if (!page_) return;
  // page_ is emptied before Unload, so anything reached during unloading sees no page.
  auto page = std::move(page_);
  page_.reset();
  page->Unload();
}

void StandInExplorer::ShowFolder() {
  pageError_.clear();
  // Falls back to the first view only when the folder has none set.
  if (folder_->currentView.empty() && !folder_->views.empty()) {
    folder_->currentView = folder_->views.front().name;
  }
  // With web view off or a non-file address, no page is loaded and PageError stays "".
  if (!folder_->webViewOn) return;
  const auto path = PagePathOf(folder_->webViewUrl);
  if (!path) return;
  try {
    page_ = StandInPage::Load(*path);
  } catch (const ComError& e) {
    pageError_ = e.Description();
    return;
  }
  // A copy of the folder pointer, so the callback binds to the folder shown now without reaching
  // through this.
  FolderData* shown = folder_;
  page_->CreateObjects([shown](StandInElement& element) {
    if (auto control = dynamic_pointer_cast<StandInViewControl>(element.Object())) {
      control->Bind(shown);
    }
  });
}

void StandInExplorer::Select(const std::vector<int32_t>& positions) {
  selection_->items_.clear();
  for (int32_t position : positions) {
    // Checks as it goes: Select({1, 5}) on 3 items leaves item 1 selected and then raises, because
    // the old selection was already cleared.
    if (position < 1 || position > static_cast<int32_t>(folder_->items.size())) {
      throw ComError::Vb(vberr::SubscriptOutOfRange, "Outlook");
    }
    selection_->items_.push_back(
        std::make_shared<StandInItem>(folder_->items[position - 1], folder_->itemType));
  }
}

std::vector<host::ExplorerPtr> StandInExplorers::All() const {
  return {world_->explorers.begin(), world_->explorers.end()};
}

}  // namespace kov::outlook
