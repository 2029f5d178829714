// BrastowTabs is the tab-bar control of the folder home page ("Kovelin.BrastowTabs"). It shows the
// four bars of the folder tab set that its explorer wrapper holds as four tab strips around the
// view control, lays them out, and turns the selected tabs into the view control's filter.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageLoop.h"
#include "explorer/ExplorerTabBar.h"
#include "forms/Controls.h"
#include "forms/Menu.h"
#include "forms/TabStrip.h"
#include "host/HtmlDocument.h"
#include "host/ViewControl.h"
#include "model/Ctab4.h"
#include "model/FolderSettings.h"

namespace kov {

class CountSearches;

// The completed-tasks clause: the task status (in the task property set) equals 2.
inline constexpr const char* kCompletedTasksClause =
    "(\"http://schemas.microsoft.com/mapi/id/{00062003-0000-0000-C000-000000000046}/81010003\" = "
    "2)";

class BrastowTabs : public host::ComObject,
                    public host::PageObject,
                    public ExplorerTabBar,
                    public std::enable_shared_from_this<BrastowTabs> {
 public:
  static constexpr const char* kProgId = "Kovelin.BrastowTabs";

  // Initialise: binds to the active explorer wrapper's folder tab set.
  BrastowTabs();
  ~BrastowTabs() override;

  // The page shows the control (its Parent is the document) and goes away.
  void PageLoaded(const Ref<host::HtmlDocument>& parent) override;
  void PageUnloaded() override;

  // Public methods of the control.
  void SetView(const std::string& viewName) override;
  void OptionsChanged() override;
  void RefreshTabs();
  void ResetFilter() {}

  // The control's inner size in pixels changed.
  virtual void Resize(double width, double height);

  // Part of the control a person sees and clicks; virtual accessors so that a host's tools reach
  // the control's own module.
  virtual forms::TabStrip& Strip(int position) { return *ssaTabs_[static_cast<size_t>(position)]; }
  virtual forms::PictureBox& PicAll(int index) { return *picAll_[static_cast<size_t>(index)]; }
  virtual forms::PictureBox& PicMNU() { return *picMNU_; }
  virtual std::array<int16_t, 4> ViewArea() const {
    return {mvarViewLeft_, mvarViewTop_, mvarViewWidth_, mvarViewHeight_};
  }
  virtual double Width() const { return width_; }
  virtual double Height() const { return height_; }

  // The view area the layout computed (pixels); SetHTML places the page element "DV" over it.
  void SetViewArea(int16_t left, int16_t top, int16_t width, int16_t height);
  void SetHTML();

  // Tab selection and view filtering.
  void ApplyTabSelection(int16_t position);
  std::string GetViewFilter(const std::string& viewName);
  // A completed-tasks view of a task folder without a filter of its own shows only completed
  // tasks: the clause takes the place of its empty filter.
  std::string WithCompletedTasksClause(const std::string& viewName, const std::string& filter);
  void picAll_Click(int index);
  void SetCollorForPicAll();
  void mnuSaveSelection_Click();

  // Item counts (virtual, as the strips are, so that a host's tools run the control's own module).
  // The caption a strip tab has without its count ("All", or its record's caption).
  virtual std::string BaseCaption(int16_t position, int32_t index) const;
  // The filter term strip tab `index` of a bar adds to the view's filter when selected; "" when
  // it adds none (the "All" tab, a tab without a filter or whose caption is its filter, the
  // views bar).
  virtual std::string TabTerm(int16_t position, int32_t index) const;
  // What selecting the tab restricts by itself: its term, or on a views bar the own filter of
  // the view it switches to (raises for a view the folder does not have).
  virtual std::string TabOwnFilter(int16_t position, int32_t index);
  // For every visible strip, per tab, the number of items the view would show with that tab
  // selected and the other bars as they are (-1 for a tab whose filter the host cannot read);
  // empty for a hidden strip. The host's searches count them, one per tab; this waits for
  // them, letting the message loop run. Raises on failure.
  virtual std::array<std::vector<int64_t>, 4> TabCounts();
  // What the bars' counts ask of the host: one filter per tab of every visible strip, in strip
  // order, and how many tabs each strip has.
  struct CountRequest {
    std::vector<std::string> filters;
    std::array<size_t, 4> tabs{};
  };
  CountRequest TabCountFilters();
  // How long after a change of the folder's items the counts are asked for again.
  static constexpr int32_t kItemsChangedDelayMs = 100;

  // The bar menu, keys and moving bars (pixels for the control, twips for strip mouse events).
  // The events a host raises are virtual, so that they run in the control's own module.
  virtual void StripMouseUp(int16_t position, int32_t button, double xTwips, double yTwips);
  virtual void StripMouseMove(int16_t position, int32_t button, double xTwips, double yTwips);
  virtual void StripDragDrop(int16_t position);
  virtual void ControlDragDrop(const std::string& sourceName, double x, double y);
  virtual void ControlMouseUp(int32_t button, double x, double y);
  virtual void ControlKeyUp(int32_t keyCode, int32_t shift);
  virtual void picMNU_Click();
  virtual forms::Menu& MainMenu() { return mnuMainOptions_; }
  void ReorderTabs(int16_t from, int16_t to);
  void MoveBar(int16_t position);
  void DropBarToControl(const std::string& sourceName, double x, double y);

  // Layout.
  void LayoutBars();
  void ResizeTabs();
  bool FitSideTabs();
  bool ResizeSideTabH(int16_t position);
  bool ResizeSideTabV(int16_t position);

 private:
  bool FindViewControl();
  void PrepareTabs();
  void PrepareTab(int16_t position);
  void InicializeTabs();
  void SelectInitial(int16_t position);
  // Asks the host for each tab's count when the general options ask for counts, and puts them
  // after the captions once they are in; takes them off at once otherwise.
  void ShowCounts();
  // Puts the counts after the captions (none for a tab without one); lays the bars out again
  // when a caption changed.
  void PutCounts(const std::array<std::vector<int64_t>, 4>& counts);
  static std::array<std::vector<int64_t>, 4> CountsPerBar(const CountRequest& request,
                                                          const std::vector<int64_t>& all);
  // Follows the changes of the shown folder's items, so that the counts follow them too.
  void WatchItems();
  void StopWatchingItems();
  void tmrChageView_Timer();
  forms::TabStrip& GetTabStrip(int16_t position) { return Strip(position); }
  void BuildMenu();
  void ShowBarMenu(int16_t position);
  void ShowSaveSelection();
  void mnuRename_Click();
  void mnuRemove_Click();
  void mnuFilter_Click();
  void mnuManage_Click();
  void mnuWizard_Click();
  int16_t Offset(const CTab& bar) const { return bar.Views() ? 0 : 1; }

  std::array<std::unique_ptr<forms::TabStrip>, 4> ssaTabs_;
  std::array<std::unique_ptr<forms::PictureBox>, 2> picAll_;
  std::unique_ptr<forms::PictureBox> picMNU_;
  Timer tmrChageView_;
  std::string tmrChageViewTag_;
  Timer tmrItemsChanged_;
  std::unique_ptr<CountSearches> counter_;
  Ref<host::Items> watched_;
  int itemAdd_ = 0;
  int itemChange_ = 0;
  int itemRemove_ = 0;

  Ref<Ctab4> mvarFolderTabs_;
  Ctab4::Bars mvarBars_{};
  Ref<host::ViewControl> mvarViewCtl_;
  Ref<host::HtmlDocument> mvarDocument_;
  FolderSettings mvarCommon_;
  int16_t mvarViewLeft_ = 0;
  int16_t mvarViewTop_ = 0;
  int16_t mvarViewWidth_ = 0;
  int16_t mvarViewHeight_ = 0;
  bool mvarInitializing_ = false;
  bool mvarLoaded_ = false;
  bool mvarViewLocked_ = false;
  // Whether the captions may carry counts, so that turning the option off takes them away.
  bool countsShown_ = false;
  std::string mvarExplorerKey_;
  forms::Menu mnuMainOptions_{"mnuMainOptions"};
  forms::Menu* mnuRename_ = nullptr;
  forms::Menu* mnuFilter_ = nullptr;
  forms::Menu* mnuRemove_ = nullptr;
  forms::Menu* mnuBl1_ = nullptr;
  forms::Menu* mnuManage_ = nullptr;
  forms::Menu* mnuWizard_ = nullptr;
  forms::Menu* mnuCustomizeView_ = nullptr;
  forms::Menu* mnubl2_ = nullptr;
  forms::Menu* mnuSaveSelection_ = nullptr;
  int16_t mvarMenuBar_ = 0;
  bool mvarMenuOpen_ = false;
  int16_t mvarDragBar_ = 0;
  double mvarDragX_ = 0;
  double mvarDragY_ = 0;
  bool mvarDragging_ = false;
  double width_ = 800;
  double height_ = 600;
};

// Joins a view's own filter and the tabs filter behind the marker clause.
std::string CombineFilters(const std::string& viewFilter, const std::string& tabsFilter);

}  // namespace kov
