/*
 * Drives four tab strips (positions 0 top, 1 right, 2 bottom, 3 left) around a folder view control
 * on a host HTML page, and turns their selected tabs into one filter on that control. The
 * constructor builds the strips, the two "show all" pictures, the menu picture and two timers, and
 * reads the active explorer's folder tab set and that folder's common settings. PageLoaded then
 * finds the view control, fills the strips from the bars (PrepareTabs), selects and applies the
 * saved tabs (InicializeTabs), lays out the strips and view area (LayoutBars, then SetHTML) and
 * starts watching the folder's items. mvarBars_, mvarCommon_ and G().SelectedTabs are shared by
 * layout, filtering and the per-tab item counts that ShowCounts fetches in the background.
 */
#include "tabbar/BrastowTabs.h"

#include <cmath>
#include <optional>
#include <pugixml.hpp>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/Boundary.h"
#include "core/ProcessState.h"
#include "explorer/cExplorer.h"
#include "explorer/mdlShare.h"
#include "model/FolderCommonSettings.h"
#include "options/frmOptions.h"
#include "tabbar/CountSearches.h"

namespace kov {
namespace {

// Runs one turn of the host message loop so pending events are handled; used between page-load
// steps and while waiting for counts.
void Yield() { MessageLoop::Current().DoEvents(); }

// How many turns of the message loop a caller that needs the counts at once waits for them.
constexpr int kMostWaitTurns = 100000;

// Rounding as the control's arithmetic does it: to the nearest, halves to even.
double Round(double value) { return std::nearbyint(value); }

// A view-area field is a 16-bit integer: a value that does not fit ends the layout.
int16_t Int16(double value) {
  // Under the default rounding mode 32767.4 becomes 32767 and passes, while 32767.5 becomes 32768
  // and raises error 6.
  const double rounded = Round(value);
  if (rounded < -32768 || rounded > 32767) throw ComError(6, "Kovelin", "Overflow");
  return static_cast<int16_t>(rounded);
}

// The wrapper of the explorer that is active now, looked up in the global explorer collection by
// its key.
Ref<cExplorer> ActiveWrapper() { return G().gcolExplorers.Item(G().ActiveExplorerKey); }

}  // namespace

// A tabs filter equal to the folder guard means no tab restricts the view, so only the view's own
// part is returned, or the guard itself when that part is empty. A view's own part equal to the
// guard also counts as empty.
std::string CombineFilters(const std::string& viewFilter, const std::string& tabsFilter) {
  std::string own = Trim(ViewOwnPart(viewFilter));
  if (own == Trim(kFolderFilterGuard)) own.clear();
  if (tabsFilter != kFolderFilterGuard) {
    if (own.empty()) return std::string(kSubjectMarker) + tabsFilter + ")";
    // The view's own part goes in parentheses, or a top-level OR in it would take the tabs part
    // as one of its alternatives; cutting the tabs part off again takes them away.
    return "(" + own + ")" + kAndMarker + tabsFilter + ")";
  }
  return own.empty() ? tabsFilter : own;
}

// Strips are created hidden; PageLoaded shows them once the view control is found, and PrepareTab
// then hides those whose bar is missing or disabled.
BrastowTabs::BrastowTabs() {
  static constexpr forms::TabPlacement kPlacements[] = {
      forms::TabPlacement::Top, forms::TabPlacement::Right, forms::TabPlacement::Bottom,
      forms::TabPlacement::Left};
  // The loop index is the bar's position, so each strip's click applies the selection at its own
  // position.
  for (int16_t i = 0; i < 4; ++i) {
    ssaTabs_[i] = std::make_unique<forms::TabStrip>(nullptr, "ssaTabs(" + std::to_string(i) + ")",
                                                    kPlacements[i]);
    ssaTabs_[i]->Visible = false;
    ssaTabs_[i]->Click = Guarded("BrastowTabs.ssaTabs_Click", [this, i] { ApplyTabSelection(i); });
  }
  // Both pictures share one spot; SetCollorForPicAll keeps exactly one of them visible.
  for (int i = 0; i < 2; ++i) {
    picAll_[i] = std::make_unique<forms::PictureBox>(nullptr, "picAll(" + std::to_string(i) + ")");
    picAll_[i]->ToolTipText = "Show all items (switch every Tab Bar to \"All\")  (Alt + *)";
    picAll_[i]->Width = 16;
    picAll_[i]->Height = 16;
    // Element 0 is the look while no bar restricts the view, element 1 while one does.
    picAll_[i]->Picture = i == 0 ? "SHOWALL_OFF" : "SHOWALL_ON";
    picAll_[i]->Click = Guarded("BrastowTabs.picAll_Click", [this, i] { picAll_Click(i); });
  }
  picMNU_ = std::make_unique<forms::PictureBox>(nullptr, "picMNU");
  picMNU_->ToolTipText = "Display Folders menu (Alt + /)";
  picMNU_->Width = 16;
  picMNU_->Height = 16;
  picMNU_->Picture = "FOLDERS_MENU";
  picMNU_->Click = Guarded("BrastowTabs.picMNU_Click", [this] { picMNU_Click(); });
  // Debounces view switches: SetView only records the view's name and arms this timer, and the
  // timer callback turns itself off before acting.
  tmrChageView_.SetInterval(100);
  tmrChageView_.SetEnabled(false);
  tmrChageView_.OnTimer =
      Guarded("BrastowTabs.tmrChageView_Timer", [this](int32_t) { tmrChageView_Timer(); });
  tmrItemsChanged_.SetInterval(kItemsChangedDelayMs);
  tmrItemsChanged_.SetEnabled(false);
  // The handler disables its own timer before counting, so a burst of item events leads to a
  // single ShowCounts.
  tmrItemsChanged_.OnTimer = Guarded("BrastowTabs.tmrItemsChanged_Timer", [this](int32_t) {
    tmrItemsChanged_.SetEnabled(false);
    ShowCounts();
  });
  BuildMenu();

  // step records how far initialization got, for the log. While a reselect is in progress the
  // constructor returns without a folder tab set, leaving mvarFolderTabs_ empty.
  int step = 0;
  try {
    ProcessState& g = G();
    step = 1;
    if (g.ReselectInProgress) return;
    step = 2;
    mvarFolderTabs_ = ActiveWrapper()->mvarCurentTab;
    step = 3;
    mvarCommon_ = GetFolderCommonSettings(mvarFolderTabs_->Folder()->EntryID());
  } catch (...) {
    // When the failure came before step 3, mvarFolderTabs_ may be empty, so reading the folder
    // name can fail as well and the name stays "".
    std::string name;
    try {
      name = mvarFolderTabs_->Folder()->Name();
    } catch (...) {
      // No folder to name.
    }
    LogAtBoundary("BrastowTabs.UserControl_Initialize, Line:" + std::to_string(step) +
                  ",Folder:" + name);
  }
}

// Timer callbacks capture this; clearing them first keeps a tick during teardown from reaching a
// half-destroyed object. Errors from unhooking are swallowed because a destructor must not throw.
BrastowTabs::~BrastowTabs() {
  tmrChageView_.OnTimer = nullptr;
  tmrItemsChanged_.OnTimer = nullptr;
  try {
    StopWatchingItems();
  } catch (...) {
    // The host's collection is going away as well.
  }
}

// The outer handler logs anything that escapes the inner one, including a failing HandleError. The
// order matters: strips must be filled before their tabs can be selected, and layout must set the
// view area before SetHTML reads it. Without a view control it returns early, leaving mvarLoaded_
// false.
void BrastowTabs::PageLoaded(const Ref<host::HtmlDocument>& parent) try {
  ProcessState& g = G();
  int step = 0;
  mvarDocument_ = parent;
  try {
    step = 1;
    if (g.ReselectInProgress) return;
    step = 2;
    Yield();
    if (!FindViewControl()) return;
    step = 3;
    Yield();
    for (auto& strip : ssaTabs_) strip->Visible = true;
    step = 4;
    PrepareTabs();
    InicializeTabs();
    Yield();
    LayoutBars();
    SetHTML();
    WatchItems();
    step = 5;
    mvarLoaded_ = true;
    mvarExplorerKey_ = g.ActiveExplorerKey;
    // Registers this control with its explorer's wrapper, under the key that was active when the
    // page loaded.
    g.gcolExplorers.Item(mvarExplorerKey_)->SeteToolBar(shared_from_this());
  } catch (...) {
    // Set on failure too, so later clicks still save the last selection when SaveLastClick is on.
    mvarLoaded_ = true;
    HandleError(g.gobjLib.get(), "BrastowTabs.UserControl_Show, Line:" + std::to_string(step));
  }
} catch (...) {
  LogAtBoundary("BrastowTabs.PageLoaded");
}

// Releases everything tied to the page: the item watch, any running count searches, the folder tab
// set, the view control and the document.
void BrastowTabs::PageUnloaded() try {
  StopWatchingItems();
  counter_.reset();
  mvarFolderTabs_.reset();
  mvarViewCtl_.reset();
  mvarDocument_.reset();
  Yield();
} catch (...) {
  LogAtBoundary("BrastowTabs.PageUnloaded");
}

// Returns the cached control when there is one. Otherwise it needs a document with a body,
// positions "DV" first, and accepts the "ViewCtlFolder" element only when its object casts to a
// view control. Any error yields false.
bool BrastowTabs::FindViewControl() {
  try {
    Yield();
    if (mvarViewCtl_) return true;
    if (!mvarDocument_ || !mvarDocument_->Body()) return false;
    SetHTML();
    Yield();
    auto element = mvarDocument_->GetElementById("ViewCtlFolder");
    if (!element) return false;
    mvarViewCtl_ = dynamic_pointer_cast<host::ViewControl>(element->Object());
    return mvarViewCtl_ != nullptr;
  } catch (...) {
    return false;
  }
}

void BrastowTabs::PrepareTabs() {
  try {
    Ctab4& tabs = *mvarFolderTabs_;
    // A tab set without a folder takes the view control's active folder, so this needs
    // mvarViewCtl_ set, which PageLoaded ensures before calling.
    if (!tabs.Folder()) tabs.SetFolder(mvarViewCtl_->ActiveFolder());
    mvarBars_ = tabs.tabs();
    for (int16_t i = 0; i < 4; ++i) PrepareTab(i);
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.PrepareTabs");
  }
}

// A strip is multi-row when the common setting for its position is 1, and visible only when its
// bar exists and its Enable() is 1. Tabs are removed from the last index down, since the
// collection is 1-based.
void BrastowTabs::PrepareTab(int16_t position) {
  int step = 0;
  forms::TabStrip& strip = GetTabStrip(position);
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
  try {
    step = 1;
    strip.MultiRow = mvarCommon_.MultiLine[static_cast<size_t>(position)] == 1;
    step = 2;
    strip.Visible = bar && bar->Enable() == 1;
    step = 3;
    while (strip.Tabs().Count() > 0) strip.Tabs().Remove(strip.Tabs().Count());
    step = 4;
    if (strip.Visible && bar) {
      // Bars that are not views bars get an "All" tab at index 1, so their n records sit at tabs 2
      // to n+1 and tab 1 means this bar restricts nothing.
      if (!bar->Views()) strip.Tabs().Add(1, "1", "All", 0);
      int32_t p = strip.Tabs().Count();
      const int32_t n = bar->tabs->Count();
      for (const auto& record : *bar->tabs) {
        ++p;
        strip.Tabs().Add(n + 1, std::to_string(n + 1), record.TabCaption, 0);
        // The tooltip holds at most the first 70 characters of the caption.
        strip.Tabs().Item(p).ToolTipText = Left(record.TabCaption, 70);
      }
    }
  } catch (...) {
    std::string folder;
    try {
      folder = mvarFolderTabs_->Folder()->Name();
    } catch (...) {
      // No folder to name.
    }
    HandleError(G().gobjLib.get(), "BrastowTabs.PrepareTab, Index:" + std::to_string(position) +
                                       "Line:" + std::to_string(step) + ",folder:" + folder);
  }
}

// bar->Index is the saved selection; it is used only within 1 to n+1, so with n = 3 records an
// Index of 5 or 0 selects tab 1. Any failure, including a missing bar, also falls back to tab 1.
void BrastowTabs::SelectInitial(int16_t position) {
  forms::TabStrip& strip = GetTabStrip(position);
  try {
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
    const int32_t x = bar->Index;
    const int32_t n = bar->tabs->Count();
    strip.Tabs().Item(x > 0 && x <= n + 1 ? x : 1).SetSelected(true);
  } catch (...) {
    try {
      strip.Tabs().Item(1).SetSelected(true);
    } catch (...) {
      // A strip without tabs selects nothing.
    }
  }
}

// In the first pass mvarInitializing_ makes the clicks raised by selecting tabs return at once.
// The second pass applies only the first visible strip explicitly, since selecting an already
// selected tab raises no click and one ApplyTabSelection reads every strip anyway.
void BrastowTabs::InicializeTabs() {
  try {
    mvarBars_ = mvarFolderTabs_->tabs();
    mvarInitializing_ = true;
    for (int16_t i = 0; i < 4; ++i) {
      if (GetTabStrip(i).Visible) SelectInitial(i);
    }
    mvarInitializing_ = false;
    for (int16_t i = 0; i < 4; ++i) {
      if (!GetTabStrip(i).Visible) continue;
      SelectInitial(i);
      ApplyTabSelection(i);
      break;
    }
  } catch (...) {
    // Cleared on failure too, or every later click would be ignored.
    mvarInitializing_ = false;
    HandleError(G().gobjLib.get(), "BrastowTabs.InicializeTabs");
  }
}

void BrastowTabs::SetViewArea(int16_t left, int16_t top, int16_t width, int16_t height) {
  mvarViewLeft_ = left;
  mvarViewTop_ = top;
  mvarViewWidth_ = width;
  mvarViewHeight_ = height;
}

// The "DV" element is drawn 4 px up and left of the view area and 7 px larger. Left 40, top 34,
// width 500, height 300 gives 36, 30, 507 and 307; a left or top below 4 becomes 0.
void BrastowTabs::SetHTML() {
  try {
    auto element = mvarDocument_->GetElementById("DV");
    auto style = element->Style();
    const int32_t left = std::max<int32_t>(mvarViewLeft_, 4) - 4;
    const int32_t top = std::max<int32_t>(mvarViewTop_, 4) - 4;
    const int32_t width = std::max<int32_t>(mvarViewWidth_, 0) + 7;
    const int32_t height = std::max<int32_t>(mvarViewHeight_, 0) + 7;
    style->Set("left", std::to_string(left) + "px");
    style->Set("top", std::to_string(top) + "px");
    style->Set("width", std::to_string(width) + "px");
    style->Set("height", std::to_string(height) + "px");
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.SetHTML");
  }
}

// While mvarViewLocked_ is set, view changes are ignored. Only the last name stored before the
// timer fires is handled.
void BrastowTabs::SetView(const std::string& viewName) {
  if (mvarViewLocked_) return;
  tmrChageViewTag_ = viewName;
  tmrChageView_.SetEnabled(true);
}

void BrastowTabs::OptionsChanged() try { ShowCounts(); } catch (...) {
  LogAtBoundary("BrastowTabs.OptionsChanged");
}

// A failure to read the active tab set stops here; a failure to watch items is reported, but the
// bars are still rebuilt.
void BrastowTabs::RefreshTabs() {
  try {
    mvarFolderTabs_ = ActiveWrapper()->mvarCurentTab;
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.RefreshTabs");
    return;
  }
  try {
    WatchItems();
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.RefreshTabs");
  }
  PrepareTabs();
  LayoutBars();
  SetHTML();
  ShowCounts();
}

void BrastowTabs::Resize(double width, double height) try {
  width_ = width;
  height_ = height;
  // Side strips (3 left, 1 right) first take the full height; ResizeTabs then sets their real
  // height.
  Strip(3).Height = height_;
  Strip(1).Height = height_;
  LayoutBars();
  SetHTML();
} catch (...) {
  LogAtBoundary("BrastowTabs.Resize");
}

// ---- layout ----

void BrastowTabs::LayoutBars() {
  // ResizeTabs places everything; FitSideTabs sizes strips to their rows or columns. If any strip
  // changed, a second ResizeTabs moves the view area and the other strips to match. A visible top
  // or left strip always counts as changed.
  ResizeTabs();
  if (FitSideTabs()) ResizeTabs();
}

bool BrastowTabs::FitSideTabs() {
  // All four are evaluated before combining, so every strip gets fitted even after one reports a
  // change.
  const bool left = ResizeSideTabV(3);
  const bool right = ResizeSideTabV(1);
  const bool top = ResizeSideTabH(0);
  const bool bottom = ResizeSideTabH(2);
  return left || right || top || bottom;
}

void BrastowTabs::ResizeTabs() {
  try {
    SetCollorForPicAll();
    picMNU_->Visible = true;
    forms::TabStrip& top = Strip(0);
    forms::TabStrip& right = Strip(1);
    forms::TabStrip& bottom = Strip(2);
    forms::TabStrip& left = Strip(3);
    // The anchor is the first visible strip in the order top, left, bottom, right. The buttons sit
    // at its start, and that strip is shifted by 36 (horizontal) or 32 (vertical) to make room.
    int anchor = 0;
    bool any = false;
    for (int position : {0, 3, 2, 1}) {
      if (Strip(position).Visible) {
        anchor = position;
        any = true;
        break;
      }
    }
    if (!any) {
      picAll_[0]->Visible = false;
      picAll_[1]->Visible = false;
      picMNU_->Visible = false;
    }
    // Horizontal extent of the view area: with width_ 800, a left strip 100 wide and a right strip
    // 90 wide, L = 100 and W = Round(700 - 90) - 8 = 602, then L = 104. With neither strip, L = 8
    // and W = 788.
    double L = 0;
    double W = width_;
    if (left.Visible) {
      L = Round(left.Width);
      W = W - L;
    } else {
      L = 4;
    }
    if (right.Visible) {
      W = Round(W - right.Width) - 8;
    } else {
      W = W - 12;
    }
    L = L + 4;
    const int16_t viewLeft = Int16(L);
    const int16_t viewWidth = Int16(W);
    // Vertical extent: with height_ 600, a visible top 28 high and a bottom 460/15 high, T = 34, H
    // = 566, then H = Round(566 - 30.67 - 4) = 531. A value outside 16 bits raises overflow,
    // caught below.
    double T = 4;
    double H = height_;
    if (top.Visible) T = Round(top.Height + 4 + 2);
    H = H - T;
    if (bottom.Visible) {
      H = Round(H - bottom.Height - 4);
    } else {
      H = H - 12;
    }
    SetViewArea(viewLeft, Int16(T), viewWidth, Int16(H));
    // Both pictures go to the same point. The menu picture goes beside them for horizontal strips
    // and below them for vertical ones.
    auto placeButtons = [&](double x, double y, bool sideBySide) {
      for (auto& pic : picAll_) {
        pic->Left = x;
        pic->Top = y;
      }
      picMNU_->Left = sideBySide ? picAll_[0]->Left + picAll_[0]->Width : picAll_[0]->Left;
      picMNU_->Top = sideBySide ? picAll_[0]->Top : picAll_[0]->Top + picAll_[0]->Height;
    };
    if (top.Visible) {
      top.Top = 4;
      const double s = anchor == 0 ? 36 : 0;
      if (anchor == 0) placeButtons(L - 4, top.Top + 20.0 / 15, true);
      top.Left = L - 4 + s;
      top.Width = std::max(0.0, W - s + 100.0 / 15);
      // A single-row strip gets a fixed height; a multi-row one keeps the height ResizeSideTabH
      // gave it.
      if (!top.MultiRow) top.Height = 28;
    }
    if (bottom.Visible) {
      // The bottom strip starts just below the view area (H + T), slightly overlapping it.
      bottom.Top = H + T - 20.0 / 15;
      const double s = anchor == 2 ? 36 : 0;
      if (anchor == 2) placeButtons(L - 4, bottom.Top + 4, true);
      bottom.Left = L - 4 + s;
      bottom.Width = std::max(0.0, W - s + 100.0 / 15);
      if (!bottom.MultiRow) bottom.Height = 460.0 / 15;
    }
    if (left.Visible) {
      left.Left = 4;
      const double s = anchor == 3 ? 32 : 0;
      if (anchor == 3) placeButtons(left.Left + 40.0 / 15, T - 4, false);
      left.Top = std::max(0.0, T + s - 4);
      const double height = H + 100.0 / 15 - s;
      // A negative height, when the view area is too short, falls back to the full control height.
      left.Height = height < 0 ? height_ : height;
    }
    if (right.Visible) {
      // The right strip starts at the right edge of the view area.
      right.Left = W + L;
      const double s = anchor == 1 ? 32 : 0;
      if (anchor == 1) placeButtons(right.Left + 4, T - 4, false);
      right.Top = std::max(0.0, T + s - 4);
      const double height = H + 100.0 / 15 - s;
      right.Height = height < 0 ? height_ : height;
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.ResizeTabs");
  }
}

bool BrastowTabs::ResizeSideTabH(int16_t position) {
  try {
    forms::TabStrip& strip = Strip(position);
    if (!strip.Visible) return false;
    if (position == 0) {
      // The top strip's height follows its client-area offset plus 8, and it is always reported as
      // changed.
      strip.Height = std::abs(strip.ClientTop() - strip.Top) + 120.0 / 15;
      return true;
    }
    // A strip without tabs has no row to make room for.
    int32_t rows = strip.Tabs().Count() > 0 ? 1 : 0;
    // Rows are counted as changes in a tab's Top from one tab to the next: tops 0, 0, 22, 22, 44
    // give 3 rows.
    double previous = strip.Tabs().Count() > 0 ? strip.Tabs().Item(1).Top() : 0;
    for (int32_t i = 1; i <= strip.Tabs().Count(); ++i) {
      if (strip.Tabs().Item(i).Top() != previous) {
        previous = strip.Tabs().Item(i).Top();
        ++rows;
      }
    }
    // A height that already rounds to rows × 22 is left alone. Otherwise 2 rows give a height of
    // 55, trimmed so the client height is no more than 2.
    if (Round(strip.Height / 22) == rows) return false;
    strip.Height = rows * 22 + 11;
    if (strip.ClientHeight() <= 30.0 / 15) return true;
    strip.Height = strip.Height - strip.ClientHeight() + 30.0 / 15;
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.ResizeSideTabH");
    return false;
  }
}

bool BrastowTabs::ResizeSideTabV(int16_t position) {
  try {
    forms::TabStrip& strip = Strip(position);
    if (!strip.Visible) return false;
    if (position == 3) {
      // The left strip's width follows its client-area offset plus 12, and it is always reported
      // as changed.
      strip.Width = std::abs(strip.ClientLeft() - strip.Left) + 180.0 / 15;
      return true;
    }
    // A strip without tabs has no column to make room for.
    int32_t columns = strip.Tabs().Count() > 0 ? 1 : 0;
    // Columns are counted as changes in Left, the same way rows are counted for the bottom strip;
    // 2 columns give a width of 55.
    double previous = strip.Tabs().Count() > 0 ? strip.Tabs().Item(1).Left() : 0;
    for (int32_t i = 1; i <= strip.Tabs().Count(); ++i) {
      if (strip.Tabs().Item(i).Left() != previous) {
        previous = strip.Tabs().Item(i).Left();
        ++columns;
      }
    }
    bool changed = false;
    if (Round(strip.Width / 22) != columns) {
      strip.Width = columns * 22 + 11;
      changed = true;
    }
    // A client width above 6 is trimmed back to 6, and that trim alone counts as a change.
    if (strip.ClientWidth() <= 90.0 / 15) return changed;
    strip.Width = strip.Width - strip.ClientWidth() + 90.0 / 15;
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.ResizeSideTabV");
    return false;
  }
}

// ---- selection and filtering ----

std::string BrastowTabs::GetViewFilter(const std::string& viewName) {
  // Takes the first child named "filter" of the view XML's root element. XML that fails to load
  // has no root, so it gives "" just like a view without a filter.
  auto view = mvarFolderTabs_->Folder()->Views()->Item(viewName);
  pugi::xml_document doc;
  doc.load_string(view->XML().c_str());
  pugi::xml_node filter;
  for (pugi::xml_node child : doc.document_element().children()) {
    if (std::string(child.name()) == "filter") {
      filter = child;
      break;
    }
  }
  if (!filter) return "";
  // A view with only an empty own part gets the folder guard instead, so callers can tell it from
  // a view with no filter element.
  std::string text = Trim(ViewOwnPart(filter.text().get()));
  if (text.empty()) text = kFolderFilterGuard;
  filter.text() = text.c_str();
  return text;
}

void BrastowTabs::ApplyTabSelection(int16_t position) {
  ProcessState& g = G();
  int step = 0;
  std::string T;
  try {
    step = 1;
    // Clicks raised while InicializeTabs selects tabs are ignored here.
    if (mvarInitializing_) return;
    step = 2;
    if (!mvarViewCtl_ && !FindViewControl()) return;
    if (!mvarViewCtl_) return;
    step = 3;
    if (auto* selected = GetTabStrip(position).SelectedItem()) {
      // The clicked strip's tab index is kept process-wide; mnuSaveSelection_Click later copies
      // these indices into the bars.
      g.SelectedTabs[static_cast<size_t>(position)] = static_cast<int16_t>(selected->Index());
    }
    step = 4;
    // Only the first visible views bar counts: its selected tab names a view. When the control
    // already shows that view, nothing switches; otherwise the explorer switches to it and the
    // control gets that view's filter.
    for (int16_t v = 0; v < 4; ++v) {
      const CTabPtr& bar = mvarBars_[static_cast<size_t>(v)];
      if (!GetTabStrip(v).Visible || !bar || !bar->Views()) continue;
      auto* selected = GetTabStrip(v).SelectedItem();
      if (selected == nullptr || selected->Index() > bar->tabs->Count()) break;
      const TabDescription& record = bar->tabs->Item(selected->Index());
      if (mvarViewCtl_->View() == record.TabFilter) break;
      try {
        // Reading the view's filter is the first thing that fails for a view the folder no
        // longer has, so it belongs to the stretch whose errors are ignored.
        std::string base = GetViewFilter(record.TabFilter);
        auto explorer = g.gobjOLApp->ActiveExplorer();
        auto view = explorer->CurrentFolder()->Views()->Item(record.TabFilter);
        explorer->SetCurrentView(view->Name());
        // An empty view filter becomes the guard unless gboolOutlook2003 is set.
        if (!g.gboolOutlook2003 && Trim(base).empty()) base = Trim(kFolderFilterGuard);
        mvarViewCtl_->SetFilter(base);
      } catch (...) {
        // A view the folder does not have leaves the current view; the tabs still apply.
      }
      break;
    }
    step = 5;
    // Each visible bar adds "(term) AND " when its tab restricts anything, and its selected index
    // is stored in bar->Index.
    for (int16_t i = 0; i < 4; ++i) {
      forms::TabStrip& strip = GetTabStrip(i);
      const CTabPtr& bar = mvarBars_[static_cast<size_t>(i)];
      if (!strip.Visible || !bar) continue;
      auto* selected = strip.SelectedItem();
      if (selected == nullptr) continue;
      const int32_t s = selected->Index();
      const std::string term = TabTerm(i, s);
      if (!term.empty()) T += "(" + term + ") AND ";
      bar->Index = static_cast<int16_t>(s);
    }
    step = 6;
    // Drops the trailing " AND " (5 characters): terms a and b give "(a) AND (b)". No terms leave
    // the guard.
    if (!T.empty()) T = Left(T, Len(T) - 5);
    step = 7;
    if (T.empty()) T = kFolderFilterGuard;
    step = 8;
    std::string V = mvarViewCtl_->Filter();
    step = 9;
    // A completed-tasks view whose filter is empty or the guard gets the completed-tasks clause as
    // its own part.
    V = WithCompletedTasksClause(mvarViewCtl_->View(), V);
    step = 10;
    const std::string F = CombineFilters(V, T);
    step = 11;
    try {
      mvarViewCtl_->SetFilter(F);
    } catch (...) {
      // A tab filter the view control refuses must not pass unnoticed: it is logged with the
      // tabs filter, and the view goes back to its own filter.
      HandleError(g.gobjLib.get(),
                  "BrastowTabs.ApplyTabSelection, Line:" + std::to_string(step) + ",Filter:" + T);
      try {
        mvarViewCtl_->SetFilter(V);
      } catch (...) {
        // The view keeps the filter it had.
      }
    }
    step = 12;
    // With SaveLastClick on and the page loaded, every applied selection is stored with the
    // folder.
    if (mvarFolderTabs_ && mvarLoaded_ && mvarCommon_.SaveLastClick != 0) {
      mvarFolderTabs_->SaveSettings(mvarCommon_, true);
    }
    step = 13;
    SetCollorForPicAll();
    ShowCounts();
  } catch (...) {
    HandleError(g.gobjLib.get(),
                "BrastowTabs.ApplyTabSelection, Line:" + std::to_string(step) + ",Filter:" + T);
  }
}

std::string BrastowTabs::TabTerm(int16_t position, int32_t index) const {
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
  // Tab 1 and lower give no term, and so does every tab of a views bar at the ViewIndex position.
  // Other bars map tab k to record k - 1, skipping "All".
  if (!bar || index <= 1 || (bar->Views() && position == mvarCommon_.ViewIndex)) return "";
  const TabDescription& record = bar->tabs->Item(index - 1);
  // A record with an empty filter, or whose filter equals its caption, restricts nothing.
  if (record.TabFilter.empty() || record.TabCaption == record.TabFilter) return "";
  return record.TabFilter;
}

// For a views bar the tab's own filter is the filter of the view it names (record k for tab k), so
// it can throw for a view the folder lacks.
std::string BrastowTabs::TabOwnFilter(int16_t position, int32_t index) {
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
  if (!bar || !bar->Views()) return TabTerm(position, index);
  const std::string& viewName = bar->tabs->Item(index).TabFilter;
  return WithCompletedTasksClause(viewName, GetViewFilter(viewName));
}

std::string BrastowTabs::WithCompletedTasksClause(const std::string& viewName,
                                                  const std::string& filter) {
  // Applies only in a task folder, to a view whose name contains "completed" in any case (InStr is
  // 1-based, so > 0 means found), and only when the filter is empty or the guard.
  if (mvarFolderTabs_->Folder()->DefaultItemType() == host::olTaskItem &&
      InStr(viewName, "completed", Compare::Text) > 0 &&
      (Trim(filter).empty() || Trim(filter) == Trim(kFolderFilterGuard))) {
    return kCompletedTasksClause;
  }
  return filter;
}

// The caption without any count: "All" for tab 1 of a bar that is not a views bar, otherwise the
// record's caption. A missing bar raises ObjectNotSet.
std::string BrastowTabs::BaseCaption(int16_t position, int32_t index) const {
  const CTabPtr& bar = mvarBars_[static_cast<size_t>(position)];
  if (!bar) throw ComError::Vb(vberr::ObjectNotSet);
  if (!bar->Views() && index == 1) return "All";
  return bar->tabs->Item(index - Offset(*bar)).TabCaption;
}

BrastowTabs::CountRequest BrastowTabs::TabCountFilters() {
  // Joins terms as "(a) AND (b)"; an empty list gives "", which the searches receive as is.
  auto joined = [](const std::vector<std::string>& terms) {
    std::string text;
    for (const auto& term : terms) text += (text.empty() ? "(" : " AND (") + term + ")";
    return text;
  };
  // What each visible bar's selection adds to the filter.
  std::array<std::string, 4> chosen;
  for (int16_t i = 0; i < 4; ++i) {
    forms::TabStrip& strip = GetTabStrip(i);
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(i)];
    if (!strip.Visible || !bar) continue;
    if (auto* selected = strip.SelectedItem())
      chosen[static_cast<size_t>(i)] = TabTerm(i, selected->Index());
  }
  std::string own = Trim(ViewOwnPart(mvarViewCtl_->Filter()));
  if (own == Trim(kFolderFilterGuard)) own.clear();

  // Every tab of a views bar shows another view, with that view's own filter in place of the
  // current one; every other tab keeps the current view's own filter.
  CountRequest request;
  // One filter per tab, in bar order and then tab order. Each filter combines that tab's own term
  // with the current selections of the other bars, so each tab is counted as if it were selected.
  // Example: own part o, bar 2 selecting q, bar 0 tab X gives "(o) AND (X) AND (q)", and bar 0's
  // "All" tab gives "(o) AND (q)".
  for (int16_t i = 0; i < 4; ++i) {
    forms::TabStrip& strip = GetTabStrip(i);
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(i)];
    if (!strip.Visible || !bar) continue;
    std::vector<std::string> others;
    for (int16_t j = 0; j < 4; ++j) {
      if (j != i && !chosen[static_cast<size_t>(j)].empty())
        others.push_back(chosen[static_cast<size_t>(j)]);
    }
    for (int32_t k = 1; k <= strip.Tabs().Count(); ++k) {
      std::vector<std::string> terms;
      // A views bar's tabs leave out the current own part, since each tab's view filter takes its
      // place.
      if (!bar->Views() && !own.empty()) terms.push_back(own);
      std::string term;
      try {
        term = TabOwnFilter(i, k);
      } catch (...) {
        // A view the folder does not have is not switched to: the current one stays.
        term = bar->Views() ? own : "";
      }
      if (!term.empty()) terms.push_back(term);
      terms.insert(terms.end(), others.begin(), others.end());
      request.filters.push_back(joined(terms));
    }
    // How many filters this bar added, so CountsPerBar can split the flat answer back up.
    request.tabs[static_cast<size_t>(i)] = static_cast<size_t>(strip.Tabs().Count());
  }
  return request;
}

// Splits the flat list back into bars by request.tabs. A short list leaves the later bars with
// fewer counts, and those tabs then show no count.
std::array<std::vector<int64_t>, 4> BrastowTabs::CountsPerBar(const CountRequest& request,
                                                              const std::vector<int64_t>& all) {
  std::array<std::vector<int64_t>, 4> counts;
  size_t next = 0;
  for (size_t i = 0; i < 4; ++i) {
    for (size_t k = 0; k < request.tabs[i] && next < all.size(); ++k) {
      counts[i].push_back(all[next++]);
    }
  }
  return counts;
}

std::array<std::vector<int64_t>, 4> BrastowTabs::TabCounts() {
  const CountRequest request = TabCountFilters();
  // The host answers in the background: its message loop runs until the last count is in, as
  // it runs while the add-in waits anywhere else.
  CountSearches searches(G().gobjOLApp);
  std::optional<std::vector<int64_t>> all;
  searches.Run(mvarFolderTabs_->Folder(), request.filters,
               [&all](const std::vector<int64_t>& counts) { all = counts; });
  // Waits at most kMostWaitTurns loop turns, then raises an error instead of blocking forever.
  for (int turn = 0; !all && turn < kMostWaitTurns; ++turn) Yield();
  if (!all) throw ComError(vbObjectError + 1, "Kovelin", "The item counts did not arrive");
  return CountsPerBar(request, *all);
}

void BrastowTabs::ShowCounts() {
  try {
    const bool show = ReadShowTabCounts();
    // With counts off and none on the captions there is nothing to do: the bars stay exactly as
    // they were without the option.
    if (!show && !countsShown_) return;
    // countsShown_ records whether captions may carry counts, so turning the option off clears
    // them exactly once.
    countsShown_ = show;
    if (!show || !mvarViewCtl_) {
      if (counter_) counter_->Cancel();
      // An empty set of counts rewrites every caption back to its base caption.
      PutCounts({});
      return;
    }
    // The captions keep what they show until the new counts are in; a click meanwhile stops
    // the searches this one started.
    if (!counter_) counter_ = std::make_unique<CountSearches>(G().gobjOLApp);
    const CountRequest request = TabCountFilters();
    // The callback keeps its own copy of the request, so the answer is split by the filters that
    // were actually sent.
    counter_->Run(mvarFolderTabs_->Folder(), request.filters,
                  [this, request](const std::vector<int64_t>& all) {
                    PutCounts(CountsPerBar(request, all));
                  });
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.ShowCounts");
  }
}

void BrastowTabs::PutCounts(const std::array<std::vector<int64_t>, 4>& counts) {
  try {
    bool changed = false;
    for (int16_t i = 0; i < 4; ++i) {
      forms::TabStrip& strip = GetTabStrip(i);
      if (!strip.Visible || !mvarBars_[static_cast<size_t>(i)]) continue;
      const auto& shown = counts[static_cast<size_t>(i)];
      for (int32_t k = 1; k <= strip.Tabs().Count(); ++k) {
        std::string caption = BaseCaption(i, k);
        // A count is shown only when present and not negative: base "Inbox" with 12 gives "Inbox
        // (12)".
        if (static_cast<size_t>(k) <= shown.size() && shown[static_cast<size_t>(k) - 1] >= 0) {
          caption += " (" + std::to_string(shown[static_cast<size_t>(k) - 1]) + ")";
        }
        forms::StripTab& tab = strip.Tabs().Item(k);
        // Only captions that differ are written, and re-layout happens only when at least one
        // changed.
        if (tab.Caption != caption) {
          tab.Caption = caption;
          changed = true;
        }
      }
    }
    // A count widens its tab: the bars make room for the captions they now show.
    if (changed) {
      LayoutBars();
      SetHTML();
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.ShowCounts");
  }
}

void BrastowTabs::WatchItems() {
  // Drops any earlier watch first, so only one item collection is ever connected. Without a folder
  // tab set nothing is watched.
  StopWatchingItems();
  if (!mvarFolderTabs_) return;
  watched_ = mvarFolderTabs_->Folder()->Items();
  // Many changes come at once (mail arriving, a move of many items): the counts are asked for
  // once after the last of them.
  const auto changed = [this] {
    // The timer is not restarted while it runs, so events within kItemsChangedDelayMs of the first
    // one share a single count.
    if (!tmrItemsChanged_.Enabled()) tmrItemsChanged_.SetEnabled(true);
  };
  itemAdd_ = watched_->ItemAdd.Connect([changed](const host::ItemPtr&) { changed(); });
  itemChange_ = watched_->ItemChange.Connect([changed](const host::ItemPtr&) { changed(); });
  // ItemRemove passes no item, so the handler connects directly.
  itemRemove_ = watched_->ItemRemove.Connect(changed);
}

void BrastowTabs::StopWatchingItems() {
  // A pending count is cancelled even when nothing was watched.
  tmrItemsChanged_.SetEnabled(false);
  if (!watched_) return;
  watched_->ItemAdd.Disconnect(itemAdd_);
  watched_->ItemChange.Disconnect(itemChange_);
  watched_->ItemRemove.Disconnect(itemRemove_);
  watched_.reset();
}

void BrastowTabs::tmrChageView_Timer() {
  tmrChageView_.SetEnabled(false);
  // In views bars, tab p is record p, since these bars have no "All" tab. Selecting the matching
  // tab raises its click, and that applies the selection.
  for (int16_t i = 0; i < 4; ++i) {
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(i)];
    if (!GetTabStrip(i).Visible || !bar || !bar->Views()) continue;
    int32_t p = 0;
    for (const auto& record : *bar->tabs) {
      ++p;
      if (record.TabFilter == tmrChageViewTag_) {
        forms::StripTab& tab = GetTabStrip(i).Tabs().Item(p);
        // The strip raises no click for the tab it already shows selected, yet the switch
        // replaced the view control's filter: the tab filters must go on again all the same.
        if (tab.Selected()) {
          ApplyTabSelection(i);
        } else {
          tab.SetSelected(true);
        }
        return;
      }
    }
  }
  // When no views tab names the new view, the first visible strip reapplies the tab filters on top
  // of it.
  for (int16_t i = 0; i < 4; ++i) {
    if (GetTabStrip(i).Visible) {
      ApplyTabSelection(i);
      return;
    }
  }
}

void BrastowTabs::picAll_Click(int index) {
  // Element 0 is shown only while nothing is restricted, so its click does nothing. Element 1
  // selects "All" on every visible bar that is not a views bar, each raising its strip's click.
  if (index == 0) return;
  for (int16_t i = 0; i < 4; ++i) {
    const CTabPtr& bar = mvarBars_[static_cast<size_t>(i)];
    if (!GetTabStrip(i).Visible || (bar && bar->Views())) continue;
    if (GetTabStrip(i).Tabs().Count() > 0) GetTabStrip(i).Tabs().Item(1).SetSelected(true);
  }
}

void BrastowTabs::SetCollorForPicAll() {
  int step = 0;
  try {
    step = 1;
    bool restricted = false;
    for (int16_t i = 0; i < 4; ++i) {
      // With views on, the bar at ViewIndex is skipped: choosing a view there is not a
      // restriction. Any other visible strip with a tab past 1 selected is.
      if (mvarCommon_.WithViews != 0 && mvarCommon_.ViewIndex == i) continue;
      auto* selected = GetTabStrip(i).Visible ? GetTabStrip(i).SelectedItem() : nullptr;
      if (selected != nullptr && selected->Index() > 1) restricted = true;
    }
    step = 2;
    picAll_[0]->Visible = !restricted;
    picAll_[1]->Visible = restricted;
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.SetCollorForPicAll, Line:" + std::to_string(step));
  }
}

void BrastowTabs::mnuSaveSelection_Click() {
  try {
    for (size_t i = 0; i < 4; ++i) {
      // Copies the last clicked indices, kept process-wide, into the bars before storing them with
      // the folder.
      if (mvarBars_[i]) mvarBars_[i]->Index = G().SelectedTabs[i];
    }
    mvarFolderTabs_->SaveSettings(mvarCommon_, true);
  } catch (...) {
    HandleError(G().gobjLib.get(), "BrastowTabs.mnuSaveSelection_Click");
  }
}

}  // namespace kov
