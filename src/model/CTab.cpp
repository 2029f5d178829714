#include "model/CTab.h"

#include <utility>

#include "base/Text.h"

namespace kov {
namespace {

// "|" separates the tabs in the stored captions and filters and cannot be escaped there: one
// inside a caption or filter would split the tab and shift every tab after it onto the wrong
// filter. The bar's list is writable only here, so it is taken out once, on the way in.
TabDescription Storable(TabDescription tab) {
  tab.TabCaption = Replace(tab.TabCaption, "|", "");
  tab.TabFilter = Replace(tab.TabFilter, "|", "");
  return tab;
}

}  // namespace

void CTab::AddNewTab(const TabDescription& TabD) { tabs.items_.Add(Storable(TabD)); }

void CTab::InsertTab(int32_t before, const TabDescription& TabD) {
  tabs.items_.Add(Storable(TabD), "", before);
}

void CTab::ChangeTab(int16_t Index, const TabDescription& TabItem) {
  TabCollection& items = tabs.items_;
  items.Remove(Index);
  if (items.Count() < Index) {
    items.Add(Storable(TabItem));
  } else {
    items.Add(Storable(TabItem), "", Index);
  }
}

void CTab::RemoveTab(int32_t Index) { tabs.items_.Remove(Index); }

void CTab::RemoveTabs() { tabs.items_.Clear(); }

void CTab::SetTabs(const TabCollection& newTabs) {
  TabCollection cleaned;
  for (const TabDescription& tab : newTabs) cleaned.Add(Storable(tab));
  tabs.items_ = std::move(cleaned);
}

void CTab::LetViews(bool vNewValue, const host::FolderPtr& Folder) {
  RemoveTabs();
  if (vNewValue) {
    for (const auto& view : Folder->Views()->All()) {
      TabDescription tab;
      tab.TabCaption = view->Name();
      tab.TabFilter = view->Name();
      AddNewTab(tab);
    }
  }
  views_ = vNewValue;
}

}  // namespace kov
