/*
 * Edits one of a folder's four tab bars on a working copy, mvarTab, and changes the folder's bars
 * only on OK. Form_Load copies the edited bar's tabs into mvarTab and shows each as a list row,
 * with its caption in the row's first sub-item; add, rename, remove, merge, move and set views
 * change mvarTab and the rows together, so row i and tab i (both counted from 1) stay in step.
 * cmdOK_Click gives the working tabs to EditedBar, takes the views away from other bars when this
 * one gains them, and saves the common settings when asked. ShowTabManage sets the inputs before
 * showing the dialog and returns the outcome flags.
 */
#include "options/frmTabManage.h"

#include <array>
#include <utility>
#include <vector>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/ModalDriver.h"
#include "forms/Screen.h"
#include "model/FolderCommonSettings.h"
#include "options/SharedDialogs.h"
#include "platform/HelpTopics.h"

namespace kov {
namespace {

// One title per bar position, 0 to 3, in this order; intPosition picks one after the split on "|".
constexpr const char* kTitles =
    "Manage Upper Tab Bar|Manage Right Tab Bar|Manage Lower Tab Bar|Manage Left Tab Bar";
// What a new tab shows until the person gives it a filter of its own: every item.
constexpr const char* kNewTabFilter = " \"DAV:isfolder\" = False And \"DAV:ishidden\" = False ";

// Every failure is reported under a name that says where it happened.
void Log(const std::string& point) { HandleError(G().gobjLib.get(), point); }

// A handler the person's click reaches: whatever fails is logged and the dialog stays usable.
template <typename F>
auto Logged(std::string where, F handler) {
  // The wrapped handler forwards its arguments, such as ItemCheck's row index, and swallows any
  // exception after logging it, so none reaches the form.
  return [where = std::move(where), handler = std::move(handler)](auto&&... args) {
    try {
      handler(std::forward<decltype(args)>(args)...);
    } catch (...) {
      Log(where);
    }
  };
}

// The row's own text is the check column; a row without sub-items gives "".
std::string CaptionOf(const forms::ListItem& row) {
  return row.SubItems.empty() ? std::string() : row.SubItems.front();
}

}  // namespace

// The title is completed in Form_Load, once the bar position is known.
frmTabManage::frmTabManage() : Form("Kovelin Organizer - ") {
  lblExplain.Caption =
      "You can edit captions of Tabs, arrange them in the order you want, add new Tabs, remove "
      "unwanted Tabs, and set Views as Tabs on this Tab Bar.";
  LsvTab.Checkboxes = true;
  LsvTab.ColumnHeaders = {"To Merge", "Caption"};
  struct ButtonText {
    forms::Button* button;
    const char* caption;
    const char* tip;
  };
  const ButtonText buttons[] = {
      {&cmdAdd, "&Add...", "Adds a new Tab (Alt + A)"},
      {&cmdEdit, "&Rename...", "Changes the caption of selected Tab (Alt + R)"},
      {&cmdRemove, "&Delete...", "Removes selected Tab (Alt + D)"},
      {&cmdMerge, "&Merge...", "Merges two or more selected Tabs into one (Alt + M)"},
      {&cmdUP, "Move &Up", "Shifts selected Tab up (Alt + U)"},
      {&cmdDown, "Move D&own", "Shifts selected Tab down (Alt + O)"},
      {&cmdViews, "Set &Views...",
       "Sets all Views of this folder as Tabs on this Tab Bar (Alt + V)"},
  };
  for (const auto& b : buttons) {
    b.button->Caption = b.caption;
    b.button->ToolTipText = b.tip;
  }
  fraFit.Caption = "If this Tab Bar does not fit into the folder pane";
  chkScroll.Caption = "Scroll the \u201CAll\u201D Tab";
  chkMultiline.Caption = "Show Tabs in several lines";
  cmdOK.Caption = "OK";
  cmdOK.Default = true;
  cmdOK.Enabled = false;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdHelp.Caption = "Help";
  // Nothing is checked when the dialog opens, so there is nothing to merge yet.
  cmdMerge.Enabled = false;

  cmdAdd.Click = Logged("FrmTabManage.cmdAdd_Click", [this] { cmdAdd_Click(); });
  cmdEdit.Click = Logged("FrmTabManage.cmdEdit_Click", [this] { cmdEdit_Click(); });
  // A double-click renames only when Rename is enabled and a row is selected; index 0 means no
  // selection.
  LsvTab.DblClick = Logged("FrmTabManage.LsvTab_DblClick", [this] {
    if (cmdEdit.Enabled && LsvTab.SelectedIndex() > 0) cmdEdit_Click();
  });
  // Remove and OK are not wrapped because they catch and log their own failures, with a step
  // number.
  cmdRemove.Click = [this] { cmdRemove_Click(); };
  cmdMerge.Click = Logged("FrmTabManage.cmdMerge_Click", [this] { cmdMerge_Click(); });
  cmdUP.Click = Logged("FrmTabManage.cmdUP_Click", [this] {
    const int32_t i = LsvTab.SelectedIndex();
    // Row 1 is the top, so Up moves only from row 2 on.
    if (i > 1) MoveItem(i, i - 1);
  });
  cmdDown.Click = Logged("FrmTabManage.cmdDown_Click", [this] {
    const int32_t i = LsvTab.SelectedIndex();
    // The last row cannot go down; with three rows only rows 1 and 2 move down.
    if (i > 0 && i < LsvTab.Count()) MoveItem(i, i + 1);
  });
  cmdViews.Click = Logged("FrmTabManage.cmdViews_Click", [this] { cmdViews_Click(); });
  LsvTab.ItemCheck =
      Logged("FrmTabManage.LsvTab_ItemCheck", [this](int32_t index) { LsvTab_ItemCheck(index); });
  chkMultiline.Click = [this] {
    // The box's value is kept for the result, and boolReselect tells the caller that the layout
    // choice changed.
    intMultiline = chkMultiline.Value();
    boolReselect = true;
    cmdOK.Enabled = true;
  };
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { Unload(); };
  cmdHelp.Click =
      Logged("FrmTabManage.cmdHelp_Click", [] { help::ShowHelpTopic(help::kManageTabBar); });
  LayOut();
}

void frmTabManage::LayOut() {
  DialogWidth = 280;
  DialogHeight = 246;
  lblTitle.Bounds = {7, 7, 266, 8};
  lblExplain.Bounds = {7, 19, 266, 16};
  // The list scrolls inside a fixed size; the editing commands stand in a column beside it,
  // the moves and the views apart from the rest.
  LsvTab.Bounds = {7, 42, 212, 128};
  cmdAdd.Bounds = {223, 42, 50, 14};
  cmdEdit.Bounds = {223, 60, 50, 14};
  cmdRemove.Bounds = {223, 78, 50, 14};
  cmdMerge.Bounds = {223, 96, 50, 14};
  cmdUP.Bounds = {223, 117, 50, 14};
  cmdDown.Bounds = {223, 135, 50, 14};
  cmdViews.Bounds = {223, 156, 50, 14};
  fraFit.Bounds = {7, 177, 266, 41};
  chkScroll.Bounds = {14, 188, 252, 10};
  chkMultiline.Bounds = {14, 201, 252, 10};
  cmdOK.Bounds = {115, 225, 50, 14};
  cmdCancel.Bounds = {169, 225, 50, 14};
  cmdHelp.Bounds = {223, 225, 50, 14};
}

// Index 0 appends the row, as Form_Load and RefreshListView use it, while MoveItem passes the
// target position; the caption goes into the sub-item that CaptionOf reads.
int32_t frmTabManage::AddRow(int32_t index, const std::string& text, const std::string& caption) {
  const int32_t row = LsvTab.Add(index, "", text);
  LsvTab.Item(row).SubItems = {caption};
  return row;
}

void frmTabManage::Form_Load() {
  int step = 0;
  try {
    // The step number travels into the log, telling which part of the load failed.
    step = 1;
    mvarTab = std::make_shared<CTab>();
    // The title comes first, so that even a bar that cannot be read shows whose bar it is.
    const std::vector<std::string> titles = Split(kTitles, "|");
    // Checked before indexing the four titles, so a bad position fails here rather than reading
    // outside them.
    if (intPosition < 0 || intPosition > 3) throw ComError::Vb(vberr::SubscriptOutOfRange);
    Caption = "Kovelin Organizer - " + titles[static_cast<size_t>(intPosition)];
    lblTitle.Caption = titles[static_cast<size_t>(intPosition)];
    step = 2;
    // Copies only: the folder's bar stays as it is until OK.
    for (const TabDescription& tab : *EditedBar->tabs) {
      mvarTab->AddNewTab(tab);
      AddRow(0, " ", tab.TabCaption);
    }
    cmdEdit.Enabled = LsvTab.Count() > 0;
    cmdRemove.Enabled = LsvTab.Count() > 0;
    step = 3;
    mvarTab->SetViews(EditedBar->Views());
    // A views bar takes no hand-made tabs.
    cmdAdd.Enabled = !mvarTab->Views();
    step = 4;
    if (!G().gboolOutlook2003) cmdViews.Enabled = false;
    step = 5;
    if (FolderTabs == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
    const FolderSettings settings = GetFolderCommonSettings(FolderTabs->Folder()->EntryID());
    // The scroll box always starts off; only the multiline choice is read from the folder's
    // settings for this position.
    chkScroll.SetValue(0);
    chkMultiline.SetValue(settings.MultiLine[static_cast<size_t>(intPosition)]);
    // Starts as stored, so an untouched box reports the same value back to the caller.
    intMultiline = chkMultiline.Value();
    boolReselect = false;
    // Setting the box raises its click; the dialog still opens with nothing to apply.
    cmdOK.Enabled = false;
  } catch (...) {
    Log("FrmTabManage.Form_Load " + std::to_string(step));
  }
}

void frmTabManage::cmdAdd_Click() {
  // Cancel gives "", and then nothing is added; otherwise the new tab goes at the end and its row
  // is selected.
  const std::string caption = AskTabCaption("New Tab");
  if (caption.empty()) return;
  mvarTab->AddNewTab(TabDescription{caption, kNewTabFilter, ""});
  LsvTab.Select(AddRow(0, "", caption));
  cmdOK.Enabled = true;
}

void frmTabManage::cmdEdit_Click() {
  const int32_t selected = LsvTab.SelectedIndex();
  // Without a selected row there is no caption to change.
  if (selected == 0) return;
  const std::string caption = AskTabCaption(CaptionOf(LsvTab.Item(selected)));
  if (caption.empty()) return;
  LsvTab_AfterLabelEdit(caption);
}

void frmTabManage::LsvTab_AfterLabelEdit(const std::string& newCaption) {
  const int32_t selected = LsvTab.SelectedIndex();
  if (selected == 0) return;
  // The filter is kept, while the third field of the description is set to "".
  TabDescription record = mvarTab->tabs->Item(selected);
  // The record first: a row that shows a caption its tab does not have would mislead.
  mvarTab->ChangeTab(static_cast<int16_t>(selected),
                     TabDescription{newCaption, record.TabFilter, ""});
  LsvTab.Item(selected).SubItems = {newCaption};
  cmdOK.Enabled = true;
}

// The tab is taken out and put back at its new place; the third field of its description becomes
// "". Worked example with three tabs: moving row 2 down leaves two tabs, 3 > 2, so it is appended
// and ends up third; moving row 1 down inserts it at 2, and moving row 3 up inserts it at 2.
void frmTabManage::MoveItem(int32_t from, int32_t to) {
  const forms::ListItem row = LsvTab.Item(from);
  const std::string caption = CaptionOf(row);
  const std::string filter = mvarTab->tabs->Item(from).TabFilter;
  mvarTab->RemoveTab(from);
  const TabDescription moved{caption, filter, ""};
  if (from < to) {
    if (from + 1 > mvarTab->tabs->Count()) {
      mvarTab->AddNewTab(moved);
    } else {
      mvarTab->InsertTab(from + 1, moved);
    }
  } else {
    mvarTab->InsertTab(to, moved);
  }
  LsvTab.Remove(from);
  const int32_t index = AddRow(to, row.Text, caption);
  // The check mark moves with the row, so a merge selection survives the move.
  LsvTab.Item(index).Checked = row.Checked;
  LsvTab.Select(index);
  cmdOK.Enabled = true;
}

void frmTabManage::LsvTab_ItemCheck(int32_t index) {
  // Checking a row also selects it.
  if (LsvTab.SelectedIndex() != index) LsvTab.Select(index);
  int32_t checked = 0;
  {
    forms::ScopedHourglass hourglass;
    for (int32_t i = 1; i <= LsvTab.Count(); ++i) {
      if (LsvTab.Item(i).Checked) ++checked;
    }
  }
  // Merging needs at least two checked rows, and never happens on a views bar.
  cmdMerge.Enabled = checked >= 2 && !mvarTab->Views();
  // Unchecking the last box leaves them as they are: a selected row can still be renamed or
  // deleted without a check mark.
  if (checked >= 1) {
    cmdEdit.Enabled = true;
    cmdRemove.Enabled = true;
  }
}

void frmTabManage::cmdRemove_Click() {
  int step = 0;
  try {
    step = 1;
    if (LsvTab.Count() == 0) return;
    std::string names;
    bool anyChecked = false;
    // Walking from the bottom lists the names in reverse: checked rows A and B give "B, A".
    for (int32_t i = LsvTab.Count(); i >= 1; --i) {
      if (!LsvTab.Item(i).Checked) continue;
      names += CaptionOf(LsvTab.Item(i)) + ", ";
      anyChecked = true;
    }
    const int32_t selected = LsvTab.SelectedIndex();
    if (!anyChecked) {
      // With nothing checked the selected row alone is removed; with nothing selected either,
      // names stays empty and no question is asked.
      if (selected > 0) names = CaptionOf(LsvTab.Item(selected));
    } else {
      names = names.substr(0, names.size() - 2);
    }
    step = 2;
    if (names.empty() || !ConfirmRemoveTab(names)) return;
    if (anyChecked) {
      step = 3;
      // Removing from the last row up keeps the indexes of the rows still to visit valid.
      for (int32_t i = LsvTab.Count(); i >= 1; --i) {
        if (LsvTab.Item(i).Checked) mvarTab->RemoveTab(i);
      }
      // The rows are rebuilt from the working copy, which also clears every check mark.
      RefreshListView();
      cmdOK.Enabled = true;
    } else {
      step = 4;
      mvarTab->RemoveTab(selected);
      LsvTab.Remove(selected);
      cmdOK.Enabled = true;
    }
    step = 5;
    // A views bar without views is an ordinary bar again, which may take new tabs.
    if (mvarTab->Views() && LsvTab.Count() == 0) {
      mvarTab->SetViews(false);
      cmdAdd.Enabled = true;
    }
  } catch (...) {
    Log("FrmTabManage.cmdRemove_Click, Line:" + std::to_string(step));
  }
}

void frmTabManage::cmdMerge_Click() {
  if (!ConfirmMergeTabs()) return;
  // Merge stays off afterwards, because the rebuilt rows carry no check marks.
  cmdMerge.Enabled = false;
  MergeItems();
}

// Worked example: with rows A, B checked, C, D checked, merged gets A and C and p is 1 (A is the
// last unchecked row before the first checked one). The new tab "B D" with filter "fB OR fD" is
// inserted at 2, giving A, B D, C. With B checked, C, D checked, p is 0 and the tab goes first;
// with A, B checked, C checked it is appended after A.
void frmTabManage::MergeItems() {
  int step = 0;
  try {
    step = 1;
    int32_t checked = 0;
    for (int32_t i = 1; i <= LsvTab.Count(); ++i) {
      if (LsvTab.Item(i).Checked) ++checked;
    }
    if (checked < 2) return;
    forms::ScopedHourglass hourglass;
    step = 2;
    auto merged = std::make_shared<CTab>();
    std::string caption;
    std::string filter;
    bool metChecked = false;
    int32_t p = 0;
    for (int32_t i = 1; i <= LsvTab.Count(); ++i) {
      const TabDescription& record = mvarTab->tabs->Item(i);
      if (LsvTab.Item(i).Checked) {
        caption += CaptionOf(LsvTab.Item(i)) + " ";
        filter += record.TabFilter + " OR ";
        metChecked = true;
      } else {
        merged->AddNewTab(record);
        if (!metChecked) p = i;
      }
    }
    step = 3;
    TabDescription tab;
    tab.TabCaption = Trim(caption);
    // Without its last three characters the joined text ends in the blank before "OR".
    tab.TabFilter = filter.substr(0, filter.size() - 3);
    step = 4;
    // The prompt offers the joined captions; Cancel ("") keeps them as the merged tab's caption.
    const std::string typed = AskTabCaption(tab.TabCaption);
    if (!typed.empty()) tab.TabCaption = Trim(typed);
    step = 5;
    // The merged tab takes the place of the first checked one.
    if (p > 0 && p < merged->tabs->Count()) {
      merged->InsertTab(p + 1, tab);
    } else if (p > 0 || merged->tabs->Count() == 0) {
      merged->AddNewTab(tab);
    } else {
      merged->InsertTab(1, tab);
    }
    step = 6;
    // The new bar keeps the old bar's views flag before it replaces the working copy.
    merged->SetViews(mvarTab->Views());
    mvarTab = merged;
    RefreshListView();
    cmdOK.Enabled = true;
  } catch (...) {
    Log("FrmTabManage.MergeItems, Line:" + std::to_string(step));
  }
}

void frmTabManage::cmdViews_Click() {
  // An empty list is replaced without asking; otherwise only OK goes on.
  if (LsvTab.Count() > 0 &&
      forms::MsgBox("Kovelin Organizer will remove all current Tabs and set all Views of this "
                    "folder as Tabs on this Tab Bar",
                    forms::vbOKCancel | forms::vbExclamation | forms::vbMsgBoxHelpButton,
                    "Kovelin Organizer - Set Views", help::HelpFilePath(),
                    help::kContextNone) != forms::vbOK) {
    return;
  }
  if (FolderTabs == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
  // The views are read into a fresh bar first, so a folder that cannot list them leaves the
  // working copy as it was.
  auto views = std::make_shared<CTab>();
  views->LetViews(true, FolderTabs->Folder());
  mvarTab = views;
  RefreshListView();
  // A views bar takes neither added nor merged tabs.
  cmdAdd.Enabled = false;
  cmdMerge.Enabled = false;
  cmdOK.Enabled = true;
}

void frmTabManage::RefreshListView() {
  // Kept outside the try, so the log names the last tab that was reached.
  std::string caption;
  try {
    LsvTab.Clear();
    for (const TabDescription& tab : *mvarTab->tabs) {
      caption = tab.TabCaption;
      AddRow(0, " ", tab.TabCaption);
    }
    cmdEdit.Enabled = LsvTab.Count() > 0;
    cmdRemove.Enabled = LsvTab.Count() > 0;
  } catch (...) {
    Log("FrmTabManage.RefreshListView, varTabItem.TabCaption:" + caption);
  }
}

// The dialog always closes, even after a logged failure; boolChanged is set only when every step
// succeeded.
void frmTabManage::cmdOK_Click() {
  int step = 0;
  try {
    step = 1;
    if (FolderTabs == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
    FolderSettings settings = GetFolderCommonSettings(FolderTabs->Folder()->EntryID());
    step = 2;
    // Everything is worked out before anything changes, so a failure on the way leaves the
    // folder's bars as they were.
    CTab& bar = *EditedBar;
    const CTab::TabCollection tabs = *mvarTab->tabs;
    step = 3;
    const Ctab4::Bars bars = FolderTabs->tabs();
    std::array<bool, 4> switchOff{};
    // When this bar gains views, every other bar holding views is marked to lose them and to be
    // switched off; this bar itself cannot be marked, since it held none.
    if (mvarTab->Views() && !bar.Views()) {
      for (size_t i = 0; i < bars.size(); ++i) {
        // An empty slot has no views to give up.
        if (bars[i] && bars[i]->Views()) {
          switchOff[i] = true;
          settings.TabEnabled[i] = 0;
        }
      }
      settings.WithViews = 1;
    } else if (!mvarTab->Views() && bar.Views()) {
      settings.WithViews = 0;
    }
    bar.SetTabs(tabs);
    for (size_t i = 0; i < bars.size(); ++i) {
      if (!switchOff[i]) continue;
      bars[i]->SetEnable(0);
      bars[i]->SetViews(false);
    }
    step = 4;
    bar.SetViews(mvarTab->Views());
    step = 5;
    // Without saving, the bars change in memory only, and neither the views position nor the
    // multiline choice is stored.
    if (boolSaveNewSettings) {
      for (size_t i = 0; i < bars.size(); ++i) {
        // The first bar that now holds views gives ViewIndex: this bar at position 2 with views
        // stores 2. With no views bar the value read stays.
        if (bars[i] && bars[i]->Views()) {
          settings.ViewIndex = static_cast<int16_t>(i);
          break;
        }
      }
      settings.MultiLine[static_cast<size_t>(intPosition)] = chkMultiline.Value();
      FolderTabs->SaveSettings(settings, true);
    }
    step = 6;
    boolChanged = true;
  } catch (...) {
    Log("FrmTabManage.cmdOK_Click, Line:" + std::to_string(step));
  }
  Unload();
}

TabManageResult ShowTabManage(int16_t position, Ctab4& folderTabs, bool saveNewSettings) {
  // Checked before indexing the folder's four bars; folderTabs must outlive the modal run, because
  // the dialog keeps its address.
  if (position < 0 || position > 3) throw ComError::Vb(vberr::SubscriptOutOfRange);
  frmTabManage dialog;
  dialog.EditedBar = folderTabs.tabs()[static_cast<size_t>(position)];
  dialog.FolderTabs = &folderTabs;
  dialog.intPosition = position;
  dialog.boolSaveNewSettings = saveNewSettings;
  dialog.ShowModal();
  // intMultiline is the box value at closing, and boolReselect is true only when the multiline box
  // was clicked.
  return {dialog.boolChanged, dialog.intMultiline, dialog.boolReselect};
}

}  // namespace kov
