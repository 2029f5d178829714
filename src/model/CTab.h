// CTab is one tab bar: its tabs in display order, the selected tab, whether it is shown and
// whether it shows the folder's views instead of filters.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Collection.h"
#include "host/Folder.h"
#include "model/TabDescription.h"

namespace kov {

class CTab {
 public:
  using TabCollection = Collection<TabDescription>;

  // 1-based number of the selected tab; 0 until set (the store turns 0 into 1).
  int16_t Index = 0;
  // The bar's tabs as every reader sees them: positions 1..Count, read-only. "|" separates the
  // tabs in the stored captions and filters and cannot be escaped there, so a tab may enter a
  // bar only through the functions below, which take it out on the way in; a list copied from
  // another bar is clean already.
  class TabList {
   public:
    const TabCollection* operator->() const { return &items_; }
    const TabCollection& operator*() const { return items_; }

   private:
    friend class CTab;
    TabCollection items_;
  };
  TabList tabs;

  int16_t Enable() const { return enable_; }
  void SetEnable(int16_t value) { enable_ = value; }
  bool Views() const { return views_; }
  void SetViews(bool value) { views_ = value; }

  // Appends a copy of the tab.
  void AddNewTab(const TabDescription& TabD);
  // Puts TabItem at 1-based position Index in place of the tab there; an Index outside the bar
  // raises the collection's error.
  void ChangeTab(int16_t Index, const TabDescription& TabItem);
  // Puts a copy of the tab ahead of the tab at 1-based position `before` (1..Count); any other
  // position raises the collection's error.
  void InsertTab(int32_t before, const TabDescription& TabD);
  // Removes the tab at a 1-based position; an Index outside the bar raises the collection's error.
  void RemoveTab(int32_t Index);
  void RemoveTabs();
  // Replaces every tab of the bar with copies of newTabs, in their order.
  void SetTabs(const TabCollection& newTabs);
  // Empties the bar and, when vNewValue is true, fills it with one tab per view of the folder
  // (caption and filter both the view's name); then sets Views.
  void LetViews(bool vNewValue, const host::FolderPtr& Folder);

 private:
  int16_t enable_ = 0;
  bool views_ = false;
};

using CTabPtr = Ref<CTab>;

}  // namespace kov
