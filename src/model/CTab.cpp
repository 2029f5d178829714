#include "model/CTab.h"

#include "base/Text.h"

namespace kov {
namespace {

// "|" separates the tabs in the stored captions and filters and cannot be escaped there: one
// inside a caption or filter would split the tab and shift every tab after it onto the wrong
// filter. Every door into a bar comes through here, so it is taken out once, on the way in.
TabDescription Storable(TabDescription tab) {
  tab.TabCaption = Replace(tab.TabCaption, "|", "");
  tab.TabFilter = Replace(tab.TabFilter, "|", "");
  return tab;
}

}  // namespace

void CTab::AddNewTab(const TabDescription& TabD) { tabs->Add(Storable(TabD)); }

void CTab::ChangeTab(int16_t Index, const TabDescription& TabItem) {
  tabs->Remove(Index);
  if (tabs->Count() < Index) {
    tabs->Add(Storable(TabItem));
  } else {
    tabs->Add(Storable(TabItem), "", Index);
  }
}

void CTab::RemoveTabs() {
  while (tabs->Count() > 0) tabs->Remove(1);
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
