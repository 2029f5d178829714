// The bar menu, the keyboard shortcuts and moving whole bars by dragging them.
#include <cmath>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/Boundary.h"
#include "core/ProcessState.h"
#include "explorer/mdlShare.h"
#include "forms/ModalDriver.h"
#include "model/FolderCommonSettings.h"
#include "options/SharedDialogs.h"
#include "options/frmTabManage.h"
#include "platform/HelpTopics.h"
#include "tabbar/BrastowTabs.h"
#include "wizard/RunFolderWizard.h"

namespace kov {
namespace {

// Strip mouse events arrive in twips and HitTest takes pixels, so coordinates are divided by this;
// the drag threshold of 100 twips is about 6.7 pixels.
constexpr double kTwipsPerPixel = 15;
constexpr int32_t kRightButton = 2;
constexpr int32_t kLeftButton = 1;
// Bit tested in the shift state of ControlKeyUp; without it no shortcut runs.
constexpr int32_t kAltMask = 4;
// Name of the scratch view that mnuFilter_Click copies from the current view and deletes again.
constexpr const char* kTempView = "TempViewKovelinOrganizer";

}  // namespace

// Keeps pointers to the items whose visibility or tag the menu handlers change per opening; the
// options, about and help items keep only their click handlers.
void BrastowTabs::BuildMenu() {
  mnuRename_ = &mnuMainOptions_.AddItem("mnuRename", "&Rename...");
  mnuFilter_ = &mnuMainOptions_.AddItem("mnuFilter", "Change &Filter criteria\u2026");
  mnuRemove_ = &mnuMainOptions_.AddItem("mnuRemove", "&Delete...");
  mnuBl1_ = &mnuMainOptions_.AddItem("mnuBl1", "-");
  mnuManage_ = &mnuMainOptions_.AddItem("mnuManage", "&Manage this Tab Bar...");
  mnuWizard_ = &mnuMainOptions_.AddItem("mnuWizard", "&Wizard to setup Tabs\u2026");
  mnuCustomizeView_ = &mnuMainOptions_.AddItem("mnuCustomizeView", "&Customize current view");
  mnubl2_ = &mnuMainOptions_.AddItem("mnubl2", "-");
  auto& options = mnuMainOptions_.AddItem("mnuOptions", "Folder &Options...");
  mnuSaveSelection_ = &mnuMainOptions_.AddItem("mnuSaveSelection", "&Save current Tab selection");
  mnuMainOptions_.AddItem("mnubl3", "-");
  auto& about = mnuMainOptions_.AddItem("mnuAbout", "About &Kovelin Organizer");
  auto& helpItem = mnuMainOptions_.AddItem("mnuHelp", "&Help");

  mnuRename_->Click = Guarded("BrastowTabs.mnuRename_Click", [this] { mnuRename_Click(); });
  mnuFilter_->Click = Guarded("BrastowTabs.mnuFilter_Click", [this] { mnuFilter_Click(); });
  mnuRemove_->Click = Guarded("BrastowTabs.mnuRemove_Click", [this] { mnuRemove_Click(); });
  mnuManage_->Click = Guarded("BrastowTabs.mnuManage_Click", [this] { mnuManage_Click(); });
  mnuWizard_->Click = Guarded("BrastowTabs.mnuWizard_Click", [this] { mnuWizard_Click(); });
  mnuCustomizeView_->Click =
      Guarded("BrastowTabs.mnuCustomizeView_Click", [this] { mvarViewCtl_->CustomizeView(); });
  options.Click = Guarded("BrastowTabs.mnuFolderOptions_Click",
                          [this] { ScheduleFolderProperties(mvarFolderTabs_->Folder()); });
  mnuSaveSelection_->Click =
      Guarded("BrastowTabs.mnuSaveSelection_Click", [this] { mnuSaveSelection_Click(); });
  about.Click = Guarded("BrastowTabs.mnuAbout_Click", [] { G().gobjLib->ShowAbout(); });
  helpItem.Click = Guarded("BrastowTabs.mnuHelp_Click", [] { help::ShowHelpTopic(""); });
  // "-1" marks the menu as not opened from a particular bar, so mnuWizard_Click covers every
  // enabled bar.
  mnuWizard_->Tag = "-1";
}

void BrastowTabs::ShowSaveSelection() {
  mnuSaveSelection_->Visible = true;
  // The save item is always shown, but enabled only while SaveLastClick is 0.
  mnuSaveSelection_->Enabled = mvarCommon_.SaveLastClick == 0;
}

void BrastowTabs::StripMouseUp(int16_t position, int32_t button, double xTwips, double yTwips) try {
  if (button != kRightButton) return;
  forms::TabStrip& strip = GetTabStrip(position);
  // Only a positive hit selects a tab, so the menu then acts on the tab under the pointer; a click
  // off every tab keeps the current selection.
  const int32_t tab = strip.HitTest(xTwips / kTwipsPerPixel, yTwips / kTwipsPerPixel);
  if (tab > 0) strip.Tabs().Item(tab).SetSelected(true);
  ShowBarMenu(position);
} catch (...) {
  LogAtBoundary("BrastowTabs.StripMouseUp");
}

void BrastowTabs::ShowBarMenu(int16_t position) {
  // mvarMenuBar_ tells the rename, filter, delete, manage and wizard handlers which bar the menu
  // belongs to.
  mvarMenuBar_ = position;
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
  const bool views = bar && bar->Views();
  auto* selected = GetTabStrip(position).SelectedItem();
  const int32_t s = selected != nullptr ? selected->Index() : 0;
  // Strip tabs are numbered from 1. On a bar that is not a views bar, tab 1 is the "All" tab,
  // which has no record to filter, rename or delete; e.g. s=1 on a filter bar hides all three,
  // while s=1 on a views bar still shows rename and delete.
  mnuFilter_->Visible = s > 1 && !views;
  mnuRename_->Visible = mnuFilter_->Visible || views;
  mnuRemove_->Visible = mnuRename_->Visible;
  mnuBl1_->Visible = mnuRename_->Visible;
  ShowSaveSelection();
  mnuManage_->Visible = true;
  mnuCustomizeView_->Visible = views;
  mnuWizard_->Tag = std::to_string(position);
  mvarMenuOpen_ = true;
  // mvarMenuOpen_ stays true while the popup runs, so ControlMouseUp does not open a second menu
  // meanwhile.
  forms::CurrentModalDriver().PopupMenu(mnuMainOptions_);
  mvarMenuOpen_ = false;
}

// The menu from the menu picture hides the bar-specific items and gives the wizard every enabled
// bar.
void BrastowTabs::picMNU_Click() try {
  mnuManage_->Visible = false;
  mnuFilter_->Visible = false;
  mnuRename_->Visible = false;
  mnuRemove_->Visible = false;
  mnubl2_->Visible = false;
  mnuCustomizeView_->Visible = false;
  ShowSaveSelection();
  mnuWizard_->Tag = "-1";
  // The type check runs only while the item is enabled; failing to read the folder's default item
  // type disables it as well.
  if (mnuWizard_->Enabled) {
    try {
      const int32_t type = mvarFolderTabs_->Folder()->DefaultItemType();
      mnuWizard_->Enabled = type == 0 || type == 1 || type == 2 || type == 3 || type == 5;
    } catch (...) {
      mnuWizard_->Enabled = false;
    }
  }
  mvarMenuOpen_ = true;
  forms::CurrentModalDriver().PopupMenu(mnuMainOptions_);
  mvarMenuOpen_ = false;
} catch (...) {
  LogAtBoundary("BrastowTabs.picMNU_Click");
}

void BrastowTabs::ControlMouseUp(int32_t button, double /*x*/, double /*y*/) try {
  // Also ignored while a popup from ShowBarMenu or picMNU_Click is open.
  if (button != kRightButton || mvarMenuOpen_) return;
  mnuRemove_->Visible = false;
  mnuManage_->Visible = false;
  mnuFilter_->Visible = false;
  mnuRename_->Visible = false;
  ShowSaveSelection();
  mnuWizard_->Tag = "-1";
  forms::CurrentModalDriver().PopupMenu(mnuMainOptions_);
} catch (...) {
  LogAtBoundary("BrastowTabs.ControlMouseUp");
}

void BrastowTabs::ControlKeyUp(int32_t keyCode, int32_t shift) try {
  if ((shift & kAltMask) == 0) return;
  // picAll_Click(1) runs only while that picture is visible; both shortcuts need the Alt bit.
  if (keyCode == 106 && picAll_[1]->Visible) picAll_Click(1);
  if (keyCode == 111) picMNU_Click();
} catch (...) {
  LogAtBoundary("BrastowTabs.ControlKeyUp");
}

void BrastowTabs::mnuRename_Click() {
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(mvarMenuBar_)];
  forms::TabStrip& strip = GetTabStrip(mvarMenuBar_);
  auto* selected = strip.SelectedItem();
  if (!bar || selected == nullptr) return;
  const int32_t i = selected->Index();
  // The stored caption is asked for and kept, never the count shown after it.
  const std::string caption = AskTabCaption(BaseCaption(mvarMenuBar_, i));
  if (caption.empty()) return;
  selected->Caption = caption;
  TabDescription record = bar->tabs->Item(i - Offset(*bar));
  record.TabCaption = caption;
  bar->ChangeTab(static_cast<int16_t>(i - Offset(*bar)), record);
  mvarFolderTabs_->SaveSettings(mvarCommon_, true);
  // The strip caption was overwritten without its count; ShowCounts puts the counts back.
  ShowCounts();
}

void BrastowTabs::mnuRemove_Click() {
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(mvarMenuBar_)];
  auto* selected = GetTabStrip(mvarMenuBar_).SelectedItem();
  if (!bar || selected == nullptr) return;
  // The confirmation shows the caption without its count.
  if (!ConfirmRemoveTab(BaseCaption(mvarMenuBar_, selected->Index()))) return;
  bar->RemoveTab(selected->Index() - Offset(*bar));
  mvarFolderTabs_->SaveSettings(mvarCommon_, true);
  // The strip is rebuilt from the bar before the view's filter is worked out again from the new
  // selection.
  PrepareTab(mvarMenuBar_);
  ApplyTabSelection(mvarMenuBar_);
}

void BrastowTabs::mnuFilter_Click() {
  ProcessState& g = G();
  // step records how far the edit got, so the error text can name the failing stage together with
  // the filter.
  int step = 0;
  std::string f;
  try {
    step = 1;
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(mvarMenuBar_)];
    auto* tab = GetTabStrip(mvarMenuBar_).SelectedItem();
    if (!bar || tab == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
    const int32_t selected = tab->Index();
    // Uses 1 rather than Offset because this item is only shown on bars that are not views bars,
    // where "All" is strip tab 1.
    TabDescription record = bar->tabs->Item(selected - 1);
    f = record.TabFilter;
    step = 2;
    const host::FolderPtr folder = mvarFolderTabs_->Folder();
    try {
      // Deletes a scratch view left from an earlier run; its absence raises and is ignored.
      folder->Views()->Item(kTempView)->Delete();
    } catch (...) {
      // No temporary view left over.
    }
    if (f.empty()) f = kFolderFilterGuard;
    step = 3;
    auto explorer = g.gobjOLApp->ActiveExplorer();
    const std::string current = explorer->CurrentView();
    folder->Views()->Item(current)->Copy(kTempView, 1)->Save();
    step = 4;
    std::string base = GetViewFilter(current);
    step = 5;
    // Stays set while the explorer is on the scratch view; the catch clears it so a failure does
    // not leave it set.
    mvarViewLocked_ = true;
    explorer->SetCurrentView(kTempView);
    step = 6;
    // A tab whose caption equals its filter has no filter of its own, so the editor starts from an
    // empty filter or the guard clause instead of the caption.
    if (record.TabCaption != record.TabFilter) {
      mvarViewCtl_->SetFilter(f);
    } else {
      mvarViewCtl_->SetFilter(g.gboolOutlook2003 ? "" : kFolderFilterGuard);
    }
    step = 7;
    mvarViewCtl_->CustomizeView();
    // Whatever the person left in the editor becomes the tab's stored filter.
    f = mvarViewCtl_->Filter();
    step = 8;
    record.TabFilter = f;
    bar->ChangeTab(static_cast<int16_t>(selected - 1), record);
    mvarFolderTabs_->SaveSettings(mvarCommon_, true);
    step = 9;
    // The current view is the scratch copy at this point, so this deletes it.
    folder->Views()->Item(explorer->CurrentView())->Delete();
    step = 10;
    if (!g.gboolOutlook2003 && Trim(base).empty()) base = Trim(kFolderFilterGuard);
    step = 11;
    explorer->SetCurrentView(current);
    mvarViewLocked_ = false;
    mvarViewCtl_->SetFilter(base);
    // Puts the view back to its own filter, then lets the tab selection build the combined filter
    // again.
    ApplyTabSelection(mvarMenuBar_);
  } catch (...) {
    mvarViewLocked_ = false;
    HandleError(g.gobjLib.get(), "BrastowTabs.mnuFilter_Click, Line:" + std::to_string(step) +
                                     ", Filter='" + f + "'");
  }
}

void BrastowTabs::mnuManage_Click() {
  const TabManageResult result = ShowTabManage(mvarMenuBar_, *mvarFolderTabs_, true);
  if (!result.boolChanged) return;
  // The dialog may have changed the folder's settings, so they are read back before the strips are
  // rebuilt.
  mvarCommon_ = GetFolderCommonSettings(mvarFolderTabs_->Folder()->EntryID());
  PrepareTabs();
  if (result.boolReselect) {
    // Wrapping changes the bar's size, so the whole layout is done again.
    LayoutBars();
    SetHTML();
    InicializeTabs();
  } else {
    ApplyTabSelection(mvarMenuBar_);
  }
}

void BrastowTabs::mnuWizard_Click() {
  int32_t p = 0;
  if (mnuWizard_->Tag != "-1") {
    // Opened from a bar: the wizard gets that bar's position.
    p = Val(mnuWizard_->Tag);
  } else {
    // Otherwise one bit per enabled bar is summed; e.g. bars 0 and 2 enabled give 4 + 16 = 20.
    static constexpr int32_t kMask[] = {4, 8, 16, 32};
    for (size_t i = 0; i < 4; ++i) {
      if (mvarCommon_.TabEnabled[i] == 1) p += kMask[i];
    }
  }
  // The wizard works on a copy, so a cancelled run leaves mvarCommon_ untouched.
  FolderSettings settings = mvarCommon_;
  if (RunFolderWizard(*mvarFolderTabs_, p, settings, false)) {
    // The wizard does not own "remember the last selection" or the multi-line switches; they
    // stay as the folder had them.
    settings.SaveLastClick = mvarCommon_.SaveLastClick;
    settings.MultiLine = mvarCommon_.MultiLine;
    mvarCommon_ = settings;
    mvarCommon_.Enabled = 1;
    mvarFolderTabs_->SaveSettings(mvarCommon_, true);
    RefreshTabs();
  }
}

// ---- moving bars ----

void BrastowTabs::StripMouseMove(int16_t position, int32_t button, double xTwips,
                                 double yTwips) try {
  if (button == kLeftButton) {
    // With the left button down, moving 100 twips or more from the spot recorded before the button
    // went down hands the strip to Drag and marks it as the bar being moved.
    if (std::abs(mvarDragX_ - xTwips) >= 100 || std::abs(mvarDragY_ - yTwips) >= 100) {
      mvarDragBar_ = position;
      mvarDragging_ = true;
      GetTabStrip(position).Drag(1);
      mvarDragging_ = false;
    }
    return;
  }
  // Moves without the left button keep updating the start point the drag distance is measured
  // from.
  mvarDragX_ = xTwips;
  mvarDragY_ = yTwips;
} catch (...) {
  LogAtBoundary("BrastowTabs.StripMouseMove");
}

void BrastowTabs::StripDragDrop(int16_t position) try {
  // Calls Drag(2) on the strip being dragged, which need not be the one dropped on.
  GetTabStrip(mvarDragBar_).Drag(2);
  MoveBar(position);
} catch (...) {
  LogAtBoundary("BrastowTabs.StripDragDrop");
}

void BrastowTabs::ControlDragDrop(const std::string& sourceName, double x, double y) try {
  GetTabStrip(mvarDragBar_).Drag(2);
  DropBarToControl(sourceName, x, y);
} catch (...) {
  LogAtBoundary("BrastowTabs.ControlDragDrop");
}

void BrastowTabs::MoveBar(int16_t position) {
  // Dropping a bar on itself changes nothing.
  if (position == mvarDragBar_) return;
  // mvarLoaded_ is false while the bars are swapped and the layout is rebuilt.
  mvarLoaded_ = false;
  ReorderTabs(mvarDragBar_, position);
  mvarFolderTabs_->SaveSettings(mvarCommon_, true);
  PrepareTabs();
  LayoutBars();
  SetHTML();
  InicializeTabs();
  mvarLoaded_ = true;
  mvarDragging_ = false;
}

void BrastowTabs::DropBarToControl(const std::string& sourceName, double x, double y) {
  mvarLoaded_ = false;
  try {
    // Only sources named from "ssa" are handled; any other drop is ignored.
    if (Left(sourceName, 3) != "ssa") {
      mvarLoaded_ = true;
      return;
    }
    // Edge zone of 100 twips in pixels, about 6.67: position 3 is matched with the left edge, 0
    // with the top, 1 with the right, 2 with the bottom.
    const double z = 100.0 / 15;
    const double wc = width_;
    const double hc = height_;
    // A bar dropped near its own edge stays put.
    const bool inOwnZone = (mvarDragBar_ == 3 && x < z) || (mvarDragBar_ == 0 && y < z) ||
                           (mvarDragBar_ == 1 && wc - x < z) || (mvarDragBar_ == 2 && hc - y < z);
    if (inOwnZone) {
      mvarLoaded_ = true;
      return;
    }
    int16_t target = -1;
    // Edges are tested left, top, right, bottom, so a drop at (3, 3) goes to position 3.
    if (x < z) {
      target = 3;
    } else if (y < z) {
      target = 0;
    } else if (wc - x < z) {
      target = 1;
    } else if (hc - y < z) {
      target = 2;
    }
    // A drop away from every edge swaps nothing but still saves and rebuilds the layout.
    if (target >= 0) ReorderTabs(mvarDragBar_, target);
    mvarFolderTabs_->SaveSettings(mvarCommon_, true);
    PrepareTabs();
    LayoutBars();
    SetHTML();
    InicializeTabs();
    mvarDragging_ = false;
  } catch (...) {
    mvarDragging_ = false;
    HandleError(G().gobjLib.get(), "BrastowTabs.DropBarToControl");
  }
  // Reached after both success and a handled error, so the control is marked loaded again either
  // way.
  mvarLoaded_ = true;
}

void BrastowTabs::ReorderTabs(int16_t from, int16_t to) {
  int step = 0;
  // index and step go into the error text to show where the swap stopped.
  int index = 0;
  try {
    step = 1;
    const size_t f = static_cast<size_t>(from);
    const size_t t = static_cast<size_t>(to);
    // The source slot takes the target's enabled flag while the multi-line flags swap with the
    // bars.
    mvarCommon_.TabEnabled[f] = mvarCommon_.TabEnabled[t];
    std::swap(mvarCommon_.MultiLine[f], mvarCommon_.MultiLine[t]);
    step = 2;
    Ctab4& folderTabs = *mvarFolderTabs_;
    const Ctab4::Bars old = folderTabs.tabs();
    Ctab4::Bars bars{};
    // Swaps the two bars and copies the others; e.g. from 0 to 3 gives bars[0] = old[3] and
    // bars[3] = old[0].
    for (index = 0; index < 4; ++index) {
      const size_t i = static_cast<size_t>(index);
      if (i == f) {
        bars[i] = old[t];
        // A source slot that receives an empty bar is disabled; the target always holds the moved
        // bar, so it is enabled.
        if (!bars[i]) mvarCommon_.TabEnabled[f] = 0;
      } else if (i == t) {
        bars[i] = old[f];
        mvarCommon_.TabEnabled[t] = 1;
      } else {
        bars[i] = old[i];
      }
    }
    step = 3;
    // ViewIndex follows the views bar when it is one of the two swapped positions.
    if (mvarCommon_.ViewIndex == from) {
      mvarCommon_.ViewIndex = to;
    } else if (mvarCommon_.ViewIndex == to) {
      mvarCommon_.ViewIndex = from;
    }
    step = 4;
    folderTabs.SetTabs(bars);
    // Re-reads the bars so mvarBars_ matches the new order used by the menus and offsets.
    mvarBars_ = folderTabs.tabs();
    step = 5;
    SetFolderCommonSettings(folderTabs.Folder()->EntryID(), mvarCommon_);
  } catch (...) {
    mvarDragging_ = false;
    HandleError(G().gobjLib.get(), "BrastowTabs.ReorderTabs, Index:" + std::to_string(index) +
                                       ",Line:" + std::to_string(step));
  }
}

}  // namespace kov
