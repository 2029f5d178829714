/*
 * Runs a step-by-step dialog that sets up one or more tab bars of a folder: step 0 picks the bars,
 * step 1 picks an analysis mode for the current bar, step 2 runs the analyzer, step 3 edits its
 * result list, and step 4 confirms. The dialog edits detached copies of the caller's four bars in
 * `mvarBars` and writes them back only when the last chosen bar is finished. The analyzer owns the
 * result table. Each list row's Tag holds a table row Id, which `RowOf` resolves, so list and
 * table must be changed together. Rows cut by the tab limit wait in `mvarReserve`, ranked best
 * first, for the re-add and refill paths.
 */
#include "wizard/frmWizard.h"

#include <algorithm>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/Screen.h"
#include "options/SharedDialogs.h"
#include "platform/HelpTopics.h"
#include "wizard/AnalyzerFor.h"
#include "wizard/CWizardAppointment.h"
#include "wizard/CWizardContacts.h"
#include "wizard/CWizardMail.h"
#include "wizard/CWizardNotes.h"
#include "wizard/CWizardSentItems.h"
#include "wizard/CWizardTasks.h"

namespace kov {
namespace {

// Index of the confirm panel; reaching it turns Next into Finish.
constexpr int16_t kLastStep = 4;
// Option buttons 0 to 5 can carry analyzer modes or "All Views"; button 6 is always "Blank" and
// never gets a record.
constexpr int kBlankOption = 6;
constexpr int kNoMode = -1;
// Shown in the count column for rows that stand for tabs the bar already has.
constexpr const char* kExistingText = "Existing";

// Every caught failure in this file ends here, labelled with where it happened.
void Log(const std::string& point) { HandleError(G().gobjLib.get(), point); }

std::string BoolText(bool value) { return value ? "True" : "False"; }

// Gives the dialog its own bar to change, so the caller's bar is untouched until `CommitBars`
// copies the result back.
CTabPtr CopyOf(const CTabPtr& bar) {
  auto copy = std::make_shared<CTab>();
  if (!bar) return copy;  // an empty slot is an empty, hidden bar, as storing one writes it
  copy->SetTabs(*bar->tabs);
  copy->Index = bar->Index;
  copy->SetEnable(bar->Enable());
  copy->SetViews(bar->Views());
  return copy;
}

// The option selected first on each bar, by analyzer and position; kNoMode selects none.
int DefaultMode(const CWizard* wizard, int16_t position, bool outlook2003) {
  // One row per analyzer; the fields hold the option index to select first on the top, right,
  // bottom and left bar.
  struct Row {
    int top, right, bottom, left;
  };
  Row row{0, 0, 0, 0};
  // Sent Items is a mail analyzer too, so it is tested first.
  if (dynamic_cast<const CWizardSentItems*>(wizard) != nullptr) {
    // On the older host "All Views" is hidden, so the bottom bar starts on the first mode.
    row = {0, 1, outlook2003 ? 3 : 0, 0};
  } else if (dynamic_cast<const CWizardMail*>(wizard) != nullptr) {
    row = {0, 1, 3, 2};
  } else if (dynamic_cast<const CWizardAppointment*>(wizard) != nullptr) {
    row = {0, 2, 1, 3};
  } else if (dynamic_cast<const CWizardContacts*>(wizard) != nullptr) {
    row = {1, outlook2003 ? 4 : 2, 0, 3};
  } else if (dynamic_cast<const CWizardTasks*>(wizard) != nullptr) {
    row = {0, 1, 2, outlook2003 ? 3 : kNoMode};
  } else if (dynamic_cast<const CWizardNotes*>(wizard) != nullptr) {
    row = {0, outlook2003 ? 2 : 1, outlook2003 ? 1 : 0, 0};
  }
  // Position 0 to 3 is top, right, bottom, left, and any other value reads the left column; an
  // appointment folder on the right bar starts on option 2.
  switch (position) {
    case 0:
      return row.top;
    case 1:
      return row.right;
    case 2:
      return row.bottom;
    default:
      return row.left;
  }
}

// Orders higher rank first and breaks ties by smaller Sort; ranks 5/Sort 9 come before 5/Sort 2's
// neighbour of rank 3, and 5/Sort 2 before 5/Sort 9.
bool RankBefore(const ResultRow& a, const ResultRow& b) {
  if (a.Rank != b.Rank) return a.Rank > b.Rank;
  return a.Sort < b.Sort;
}

}  // namespace

frmWizard::frmWizard() : Form("Kovelin Organizer - Folder Wizard") {
  lblExplain.Caption =
      "This Wizard can:\r\n- analyze the content of a folder by frequent values and create Tabs "
      "with those values on them;\r\n- create Tabs with predefined values.\r\n";
  Label1.Caption = "Select which Tab Bars you want to set up:";
  const char* positions[4] = {"Top", "Right", "Bottom", "Left"};
  const char* tips[4] = {
      "Launch Wizard for the Upper Tab Bar", "Launch Wizard for the Right Tab Bar",
      "Launch Wizard for  the Lower Tab Bar", "Launch Wizard for the Left Tab Bar"};
  for (int i = 0; i < 4; ++i) {
    chkTabs[i].Caption = positions[i];
    chkTabs[i].ToolTipText = tips[i];
    chkTabs[i].Click = [this, i] { chkTabs_Click(i); };
  }
  // All seven option buttons start hidden; step 1 reveals those the analyzer gives records for.
  for (int i = 0; i < 7; ++i) {
    optMode[i].Visible = false;
    optMode[i].Click = [this, i] { optMode_Click(i); };
  }
  optMode[kBlankOption].Caption = "Blank";
  cmdPWords.Caption = "Customize...";
  cmdPWords.ToolTipText = "Opens user-defined keyword lists for customizing";
  cmdPWords.Click = [this] { cmdPWords_Click(); };
  chkMax.Caption = "Limit Tab qnt.";
  chkMax.ToolTipText =
      "Sets a limit to the number of values displayed after the analysis of the "
      "folder";
  chkMax.Click = [this] { chkMax_Click(); };
  UpDownMax.Min = 1;
  UpDownMax.Max = 99;
  UpDownMax.SetValue(8);
  txtMax.SetText("8");
  // The spinner and the text box mirror each other.
  UpDownMax.Change = [this] { txtMax.SetText(std::to_string(UpDownMax.Value())); };
  // Only non-empty all-digit text is pushed to the spinner, so "8a" or an emptied box leave its
  // value as it was.
  txtMax.Change = [this] {
    const std::string& text = txtMax.Text();
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      UpDownMax.SetValue(Val(text));
    }
  };
  chkRemoveTabs.Caption = "Remove existing Tabs";
  chkRemoveTabs.ToolTipText =
      "Removes all existing Tabs in this folder when the Wizard is completed";
  Label2.Caption =
      "Please wait while Kovelin Organizer Wizard analyzes the contents of the folder. This may "
      "take several minutes.";
  lsvResult.ColumnHeaders = {"To Merge", "Caption", "Count"};
  lsvResult.Checkboxes = true;
  lsvResult.ItemCheck = [this](int32_t index) { lsvResult_ItemCheck(index); };
  lsvResult.DblClick = [this] { cmdEdit_Click(); };
  cmdUP.Caption = " Move &Up";
  cmdUP.ToolTipText = "Shifts selected Tab up (Alt + U)";
  cmdUP.Click = [this] { cmdUP_Click(); };
  cmdDown.Caption = "Move D&own";
  cmdDown.ToolTipText = "Shifts selected Tab down (Alt + O)";
  cmdDown.Click = [this] { cmdDown_Click(); };
  cmdEdit.Caption = "&Rename...";
  cmdEdit.ToolTipText = "Changes the caption of selected Tab (Alt + R)";
  cmdEdit.Click = [this] { cmdEdit_Click(); };
  cmdRemove.Caption = "&Delete...";
  cmdRemove.ToolTipText = "Removes selected Tab (Alt + D)";
  cmdRemove.Click = [this] { cmdRemove_Click(); };
  cmdMerge.Caption = "&Merge...";
  cmdMerge.ToolTipText = "Merges two or more selected Tabs into one (Alt + M)";
  cmdMerge.Click = [this] { cmdMerge_Click(); };
  cmdAdd.Caption = "Re - &add";
  cmdAdd.ToolTipText =
      "Adds one more Tab (i.e. exceeding \"Maximum items\") from the found list (Alt + A)";
  cmdAdd.Click = [this] { cmdAdd_Click(); };
  lblText5.Caption =
      "Click 'Finish' to complete the setup of Tabs on the # Tab Bar.\r\nClick 'Back' to change "
      "the settings in the previous steps of this Wizard.\r\nClick 'Cancel' to discard all "
      "changes in this folder.\r\n";
  lblSteps1.Tag = "Step 1 of 4";
  lblSteps2.Tag = "Step 2 of 4";
  lblSteps3.Tag = "Step 3 of 4";
  lblSteps4.Tag = "Step 4 of 4";
  cmdBack.Caption = "<Back";
  cmdBack.Click = [this] { cmdBack_Click(); };
  cmdNext.Caption = "Next>";
  cmdNext.Default = true;
  cmdNext.Click = [this] { cmdNext_Click(); };
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdCancel.Click = [this] { cmdCancel_Click(); };
  cmdHelp.Caption = "Help";
  cmdHelp.Click = [this] { cmdHelp_Click(); };

  // The panel index is the step number. The first control of each panel is its picture, which
  // `cmdHelp_Click` tests to find the step shown.
  mvarPanels[0] = {&PicW0,      &lblCommon,  &lblExplain, &Label1,
                   &chkTabs[0], &chkTabs[1], &chkTabs[2], &chkTabs[3]};
  mvarPanels[1] = {&PicW1,  &lblSteps1, &lblText1,  &PicCriteria,  &cmdPWords,
                   &chkMax, &txtMax,    &UpDownMax, &chkRemoveTabs};
  // The option buttons belong to step 1, but `ShowPanel` then shows only those `mvarModeShown`
  // allows.
  for (auto& option : optMode) mvarPanels[1].push_back(&option);
  mvarPanels[2] = {&PicW2, &lblSteps2, &lblText2, &Label2, &pBar};
  mvarPanels[3] = {&PicW3,   &lblSteps3, &lblText3,  &lsvResult, &cmdUP,
                   &cmdDown, &cmdEdit,   &cmdRemove, &cmdMerge,  &cmdAdd};
  mvarPanels[4] = {&PicW4, &lblSteps4, &lblText4, &lblText5};
  // Image keys are prefix, bar and option, such as "A2_4". Task pictures have 4 options, note
  // pictures 3 and the others 5, and `optMode_Click` builds the same key from the analyzer's
  // prefix.
  for (const char* prefix : {"M", "C", "A", "T", "N"}) {
    const int options = std::string(prefix) == "T" ? 4 : std::string(prefix) == "N" ? 3 : 5;
    for (int bar = 0; bar < 4; ++bar) {
      for (int i = 0; i < options; ++i) {
        imgWizard.Add(std::string(prefix) + std::to_string(bar) + "_" + std::to_string(i));
      }
    }
  }
  LayOut();
}

frmWizard::~frmWizard() = default;

// When no limit was applied there is no reserve, and a shared empty list is returned.
const std::vector<ResultRow>& frmWizard::ReserveRows() const {
  static const std::vector<ResultRow> kNone;
  return mvarReserve ? *mvarReserve : kNone;
}

void frmWizard::Form_Load() {
  // `step` records how far loading got, for the log.
  int step = 0;
  try {
    mvarPositionNames = Split("Top|Right|Bottom|Left", "|");
    step = 1;
    mvarWizard = AnalyzerFor(mvarFolder);
    // A folder with no matching analyzer cannot be set up, and loading stops here.
    if (!mvarWizard) throw ComError::Vb(vberr::ObjectNotSet);
    step = 2;
    for (size_t i = 0; i < 4; ++i) {
      // A missing tab set or an empty slot gives an empty bar to work on.
      mvarBars[i] = CopyOf(FolderTabs != nullptr ? FolderTabs->tabs()[i] : nullptr);
    }
    step = 3;
    // Values below 4 are a direct box index. Otherwise 32, 16 and 8 are taken off in turn and a
    // remainder of exactly 4 ticks the top box, so 44 = 32+8+4 ticks left, right and top.
    int mask = intForTab;
    if (mask < 4) {
      if (mask >= 0) chkTabs[mask].SetValue(1);
    } else {
      if (mask >= 32) {
        chkTabs[3].SetValue(1);
        mask -= 32;
      }
      if (mask > 15) {
        chkTabs[2].SetValue(1);
        mask -= 16;
      }
      if (mask > 7) {
        chkTabs[1].SetValue(1);
        mask -= 8;
      }
      if (mask == 4) chkTabs[0].SetValue(1);
    }
    // 60 asks for all four bars, and some are unticked by folder type: on the 2003 host a notes
    // folder loses left; otherwise a tasks folder loses left and a notes folder loses right and
    // left.
    if (intForTab == 60) {
      const int32_t type = mvarFolder->DefaultItemType();
      if (G().gboolOutlook2003) {
        if (type == host::olNoteItem) chkTabs[3].SetValue(0);
      } else if (type == host::olTaskItem) {
        chkTabs[3].SetValue(0);
      } else if (type == host::olNoteItem) {
        chkTabs[1].SetValue(0);
        chkTabs[3].SetValue(0);
      }
    }
    step = 4;
    // Next is possible only with at least one bar ticked.
    cmdNext.Enabled = std::any_of(std::begin(chkTabs), std::end(chkTabs),
                                  [](const forms::CheckBox& box) { return box.Value() == 1; });
    SetStepInfo(0, true);
    forms::ScreenMousePointer() = forms::vbDefault;
  } catch (...) {
    Log("frmWizard.Form_Load, Line:" + std::to_string(step));
  }
}

void frmWizard::Form_QueryUnload() {
  // Closing the window during an analysis stops the analysis; the analyzer stays alive under it
  // until the Next click that runs it has returned.
  if (mvarAnalysisRunning && mvarWizard) mvarWizard->SetAnalizeInterrupt(true);
  // Closing by the window frame therefore counts as a cancel for the caller.
  boolOK = false;
}

void frmWizard::ShowPanel(int16_t step) {
  // Each control is visible only while its own panel's step is shown.
  for (size_t p = 0; p < mvarPanels.size(); ++p) {
    for (forms::Control* control : mvarPanels[p])
      control->Visible = static_cast<int16_t>(p) == step;
  }
  if (step == 1) {
    for (size_t i = 0; i < std::size(optMode); ++i) optMode[i].Visible = mvarModeShown[i];
  }
}

void frmWizard::SetStepInfo(int16_t step, bool firstTime) {
  int line = 0;
  try {
    ShowPanel(step);
    MessageLoop::Current().DoEvents();
    line = 1;
    // The analyzer's first text for the step is used as the step's explanation, or empty when it
    // gives none.
    const StepContent content = mvarWizard->StepInfo(step);
    const std::string text = content.Texts.empty() ? "" : content.Texts.front();
    const std::string folderName = mvarFolder->Name();
    // `at` throws on a bad position, and the failure is logged with the step and line.
    const std::string& position = mvarPositionNames.at(static_cast<size_t>(mvarPosition));
    line = 2;
    switch (step) {
      case 0:
        lblCommon.Caption = Replace(text, "#", folderName);
        Caption = Replace("Kovelin Organizer - Folder Wizard (#)", "#", folderName);
        mvarViewsChosen = false;
        break;
      case 1: {
        line = 3;
        mvarBar = mvarBars.at(static_cast<size_t>(mvarPosition));
        // The analyzer is pointed at this bar's working copy, never at the caller's bar.
        mvarWizard->SetCTab(nullptr);
        mvarWizard->SetCTab(mvarBar);
        // The bar stops being the views bar only when it is finished: a person who goes back
        // and sets up other bars leaves this one as it was.
        Caption = "Kovelin Organizer - " + position + " Tabs Setup (" + folderName + ")";
        lblSteps1.Caption = lblSteps1.Tag + " for " + position + " Tabs:";
        // Record 0 explains the step, and records 1 onward become mode buttons, at most five. With
        // 4 records, buttons 0 to 2 get modes and "All Views" goes to button 3.
        mvarModes = content.Records;
        lblText1.Caption = mvarModes.empty() ? "" : mvarModes.front().Caption;
        line = 4;
        mvarModeShown.fill(false);
        const int modes = std::min<int>(static_cast<int>(mvarModes.size()) - 1, kBlankOption - 1);
        for (int k = 0; k < modes; ++k) {
          const StepInfo& record = mvarModes[static_cast<size_t>(k + 1)];
          optMode[k].Caption = record.Caption;
          optMode[k].ToolTipText = record.ToolTipText;
          optMode[k].Tag = BoolText(record.Parameter);
          mvarModeShown[static_cast<size_t>(k)] = true;
        }
        // A first choice made once per dialog; on a first showing `SelectDefaultMode` below then
        // overrides it.
        if (!mvarStep1Shown) {
          optMode[0].SetValue(true);
          mvarStep1Shown = true;
        }
        // "All Views" sits right after the last mode, at 0 when the analyzer gives no mode
        // records, and is only visible on the 2003 host.
        mvarAllViewsIndex = static_cast<int16_t>(std::max(modes, 0));
        if (mvarAllViewsIndex < kBlankOption) {
          forms::OptionButton& all = optMode[mvarAllViewsIndex];
          all.Caption = "All Views";
          all.Tag = "False";
          all.ToolTipText = "Sets all Views of this folder as Tabs";
          mvarModeShown[static_cast<size_t>(mvarAllViewsIndex)] = G().gboolOutlook2003;
        }
        for (size_t i = 0; i < std::size(optMode); ++i) optMode[i].Visible = mvarModeShown[i];
        if (firstTime) {
          SelectDefaultMode();
          // A bar shown for the first time defaults to replacing its existing tabs.
          chkRemoveTabs.SetValue(1);
        }
        if (mvarAllViewsIndex < kBlankOption) {
          // Judged on this bar's own selection, not on the one the previous bar left behind.
          forms::OptionButton& all = optMode[mvarAllViewsIndex];
          // Once another bar of this run took the views, "All Views" stays usable only if it is
          // already selected here or this bar is the views bar.
          all.Enabled = !mvarViewsChosen || all.Value() || mvarBar->Views();
        }
        break;
      }
      case 2:
        line = 5;
        lblSteps2.Caption = lblSteps2.Tag + " for " + position + " Tabs:";
        lblText2.Caption = text;
        // The analysis runs now and moves the dialog to step 3 itself, so the button update below
        // is skipped.
        RunAnalysis();
        return;
      case 3:
        break;
      case 4:
        line = 6;
        lblText4.Caption = chkRemoveTabs.Value() == 1
                               ? "Now all of the existing Tabs in this folder will be removed and "
                                 "new Tabs will be created."
                               : "Now new Tabs will be created.";
        lblSteps4.Caption = lblSteps4.Tag + " for " + position + " Tabs:";
        lblText5.Caption = Replace(
            "Click 'Finish' to complete the setup of Tabs on the # Tab Bar.\r\nClick "
            "'Back' to change the settings in the previous steps of this Wizard.\r\nClick "
            "'Cancel' to discard all changes in this folder.\r\n",
            "#", position);
        break;
      default:
        break;
    }
    line = 7;
    // Back is offered on every step but the first.
    cmdBack.Enabled = mvarStep > 0;
    mvarLastStep = mvarStep == kLastStep;
    cmdNext.Caption = mvarLastStep ? "Finish" : "Next>";
  } catch (...) {
    Log("frmWizard.SetStepInfo,step:" + std::to_string(step) + " Line:" + std::to_string(line));
  }
}

void frmWizard::SelectDefaultMode() {
  const int mode = DefaultMode(mvarWizard.get(), mvarPosition, G().gboolOutlook2003);
  // The Blank option is taken when the table gives no mode or names an option that is absent or
  // hidden on this host.
  if (mode == kNoMode || mode >= kBlankOption || !mvarModeShown[static_cast<size_t>(mode)]) {
    optMode[kBlankOption].SetValue(true);
  } else {
    optMode[mode].SetValue(true);
  }
}

int16_t frmWizard::SelectedMode() const {
  // Returns the first selected of options 0 to 5, and 0 when none of them is selected.
  for (int i = 0; i < kBlankOption; ++i) {
    if (optMode[i].Value()) return static_cast<int16_t>(i);
  }
  return 0;
}

bool frmWizard::AllViewsSelected() const {
  return mvarAllViewsIndex >= 0 && mvarAllViewsIndex < kBlankOption &&
         optMode[mvarAllViewsIndex].Value();
}

void frmWizard::RunAnalysis() {
  const std::string& position = mvarPositionNames.at(static_cast<size_t>(mvarPosition));
  const int16_t mode = SelectedMode();
  // Modes whose caption mentions "Frequent" show counts in the third column, and the others show
  // an order.
  lsvResult.ColumnHeaders[2] =
      InStr(optMode[mode].Caption, "Frequent") > 0 ? std::string("Count") : std::string("Order");
  lsvResult.Clear();
  {
    forms::ScopedHourglass hourglass;
    // While this flag is set, Cancel and closing the window ask the analyzer to stop instead of
    // unloading.
    mvarAnalysisRunning = true;
    pBar.Value = 0;
    try {
      // The analyzer reports its progress through the label and the progress bar it is given.
      mvarWizard->ActionAnalize(mode, &lblText2, &pBar);
    } catch (...) {
      Log("frmWizard.SetStepInfo,step:2 Line:5");
    }
    mvarAnalysisRunning = false;
  }
  // The window was closed under the analysis: there is nothing left to show.
  if (!IsShown()) return;
  // The limit is applied before the bar's existing tabs are added, so existing tabs never count
  // against it or go to the reserve.
  ElimiateRows();
  FillResults(chkRemoveTabs.Value() == 0, true);
  // Re-add makes sense only with an active limit that left a reserve.
  cmdAdd.Enabled = chkMax.Value() == 1 && chkMax.Enabled && mvarReserve.has_value();
  cmdMerge.Enabled = false;
  // The step is set here because step 2 never waits for a Next click.
  mvarStep = 3;
  ShowPanel(3);
  const StepContent content = mvarWizard->StepInfo(3);
  lblText3.Caption = Replace(content.Texts.empty() ? "" : content.Texts.front(), "#", position);
  lblSteps3.Caption = lblSteps3.Tag + " for " + position + " Tabs:";
  cmdBack.Enabled = true;
  mvarLastStep = false;
  cmdNext.Caption = "Next>";
}

void frmWizard::chkTabs_Click(int index) try {
  cmdNext.Enabled = std::any_of(std::begin(chkTabs), std::end(chkTabs),
                                [](const forms::CheckBox& box) { return box.Value() == 1; });
  // The caller's per-bar switch follows the box; `at` rejects an index outside 0 to 3.
  FolderCommonSettings.TabEnabled.at(static_cast<size_t>(index)) = chkTabs[index].Value() == 1;
} catch (...) {
  Log("frmWizard.chkTabs_Click");
}

void frmWizard::optMode_Click(int index) try {
  // Blank changes nothing here, so the previous mode's settings stay.
  if (index >= kBlankOption) return;
  cmdPWords.Enabled = false;
  bool limit = false;
  // A mode is told from "All Views" by having a record of its own, so that every mode keeps its
  // settings even while "All Views" is hidden.
  if (static_cast<size_t>(index + 1) < mvarModes.size()) {
    const StepInfo& record = mvarModes[static_cast<size_t>(index + 1)];
    cmdPWords.Enabled = record.PredefinedWord;
    cmdPWords.Tag = std::to_string(record.PredefinedWordIndex);
    // Each mode with a record ticks the limit box, but the limit can only be edited when the
    // record's parameter allows it.
    chkMax.SetValue(1);
    limit = record.Parameter;
  }
  // Prefix "M", bar 2 and option 3 give "M2_3"; the picture is cleared when the image list lacks
  // that key.
  const std::string key =
      mvarWizard->PicPrefix() + std::to_string(mvarPosition) + "_" + std::to_string(index);
  PicCriteria.Picture = imgWizard.Index(key) > 0 ? key : "";
  txtMax.Enabled = limit;
  UpDownMax.Enabled = limit;
  chkMax.Enabled = limit;
  txtMax.Tag = BoolText(limit);
} catch (...) {
  Log("frmWizard.optMode_Click");
}

void frmWizard::chkMax_Click() {
  const bool on = chkMax.Value() == 1;
  txtMax.Enabled = on;
  UpDownMax.Enabled = on;
  // `ElimiateRows` applies the limit only while this Tag reads "True".
  txtMax.Tag = BoolText(on);
}

void frmWizard::cmdPWords_Click() try {
  // The Tag holds the keyword list index set by the selected mode's record.
  ShowKeywordLists(static_cast<int16_t>(Val(cmdPWords.Tag)));
} catch (...) {
  Log("frmWizard.cmdPWords_Click");
}

void frmWizard::RecomputeViews() {
  // The views bar is the last of the four with views on, so views on bars 1 and 3 give index 3.
  // With none, the index keeps its old value.
  FolderCommonSettings.WithViews = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (mvarBars[i]->Views()) {
      FolderCommonSettings.WithViews = 1;
      FolderCommonSettings.ViewIndex = static_cast<int16_t>(i);
    }
  }
}

void frmWizard::CommitBars() {
  // The caller's bars are changed in place, so the tab set keeps the same bar objects.
  if (FolderTabs == nullptr) return;
  const Ctab4::Bars bars = FolderTabs->tabs();
  for (size_t i = 0; i < 4; ++i) {
    // A slot the caller has no bar in cannot be given one from here; its result is dropped.
    if (!bars[i]) continue;
    bars[i]->SetTabs(*mvarBars[i]->tabs);
    bars[i]->Index = mvarBars[i]->Index;
    bars[i]->SetEnable(mvarBars[i]->Enable());
    bars[i]->SetViews(mvarBars[i]->Views());
  }
}

void frmWizard::cmdNext_Click() {
  int line = 0;
  try {
    // Disabled during the step so a click handled by its DoEvents calls cannot start the step
    // twice.
    cmdNext.Enabled = false;
    cmdBack.Enabled = false;
    // Leaving step 0 starts with the first ticked bar.
    if (mvarStep == 0) {
      for (int16_t i = 0; i < 4; ++i) {
        if (chkTabs[i].Value() == 1) {
          mvarPosition = i;
          break;
        }
      }
    }
    line = 1;
    if (mvarLastStep) {
      // The list order becomes each row's Sort before the filters are made, and `order` passes the
      // row Ids in list order.
      Sinchronize_RS_With_LV();
      line = 2;
      std::vector<int64_t> order;
      for (int32_t i = 1; i <= lsvResult.Count(); ++i) {
        if (const ResultRow* row = RowOf(i)) order.push_back(row->Id);
      }
      mvarWizard->ActionCreateFilters(mvarBar, order);
      mvarBar->SetEnable(1);
      // The finished bar holds the views only if "All Views" is chosen and it produced at least
      // one tab.
      mvarBar->SetViews(false);
      line = 3;
      if (AllViewsSelected() && mvarBar->tabs->Count() > 0) {
        mvarViewsChosen = true;
        // One bar of a folder shows its views: the old views bar only stops doing so. Its tabs
        // and whether it is shown stay as the person left them, to change by hand if they wish.
        for (const CTabPtr& bar : mvarBars) bar->SetViews(false);
        mvarBar->SetViews(true);
      }
      line = 4;
      FolderCommonSettings.TabEnabled.at(static_cast<size_t>(mvarPosition)) = 1;
      RecomputeViews();
      int16_t next = -1;
      // The next ticked bar after this one; resetting the step to 0 lets the increment below land
      // on its mode step.
      for (int16_t i = static_cast<int16_t>(mvarPosition + 1); i < 4; ++i) {
        if (chkTabs[i].Value() == 1) {
          next = i;
          break;
        }
      }
      // With no bar left, the working bars are written back and the dialog closes as accepted.
      if (next < 0) {
        line = 5;
        CommitBars();
        boolOK = true;
        Unload();
        return;
      }
      mvarPosition = next;
      mvarStep = 0;
      mvarLastStep = false;
    }
    line = 6;
    ++mvarStep;
    SetStepInfo(mvarStep, true);
    cmdNext.Enabled = true;
    cmdBack.Enabled = mvarStep > 0;
  } catch (...) {
    Log("frmWizard.cmdNext_Click, Line:" + std::to_string(line));
    cmdNext.Enabled = true;
  }
}

void frmWizard::cmdBack_Click() {
  if (mvarStep == 0) return;
  // From the result list, Back goes to the mode step, since showing step 2 would run the analysis
  // again.
  mvarStep = mvarStep == 3 ? 1 : static_cast<int16_t>(mvarStep - 1);
  // `false` keeps the choices already made on the earlier step.
  SetStepInfo(mvarStep, false);
  if (mvarStep == 0) {
    cmdNext.Enabled = std::any_of(std::begin(chkTabs), std::end(chkTabs),
                                  [](const forms::CheckBox& box) { return box.Value() == 1; });
  }
}

void frmWizard::cmdCancel_Click() {
  // During an analysis Cancel only asks it to stop; a later click once it has ended closes the
  // dialog.
  if (mvarAnalysisRunning) {
    if (mvarWizard) mvarWizard->SetAnalizeInterrupt(true);
    return;
  }
  // The working bars are never committed, so the caller's bars stay as they were.
  mvarBar = nullptr;
  boolOK = false;
  Unload();
}

void frmWizard::cmdHelp_Click() try {
  for (int16_t p = 0; p < 5; ++p) {
    // The visible panel's picture tells which step's help topic to open.
    if (!mvarPanels[static_cast<size_t>(p)].front()->Visible) continue;
    help::ShowHelpTopic(p == 0 ? std::string(help::kWizardInitialStep) : help::WizardStepTopic(p));
    return;
  }
} catch (...) {
  Log("frmWizard.cmdHelp_Click");
}

// ---- result editing ----

ResultRow* frmWizard::RowOf(int32_t listIndex) {
  // List indexes are 1-based. A Tag holding anything but a string maps to no row.
  const Variant& tag = lsvResult.Item(listIndex).Tag;
  if (tag.GetKind() != Variant::Kind::String) return nullptr;
  return mvarWizard->Results().ById(static_cast<int64_t>(Val(tag.AsString())));
}

void frmWizard::AppendListRow(const ResultRow& row) {
  // The first column stays blank beside its checkbox. The caption and the rank, or "Existing", go
  // in the subitems.
  const int32_t index = lsvResult.Add(0, "", " ");
  forms::ListItem& item = lsvResult.Item(index);
  item.Tag = std::to_string(row.Id);
  const bool existing = row.Rank == ExistingRank;
  item.SubItems = {row.Value, existing ? std::string(kExistingText) : std::to_string(row.Rank)};
  if (!existing) item.ToolTipText = row.ToolTip;
}

void frmWizard::ElimiateRows() try {
  // Runs only while the limit is active, and it then always makes a new empty reserve, even for an
  // empty table.
  if (txtMax.Tag != "True") return;
  const int32_t maximum = UpDownMax.Value();
  mvarReserve.emplace();
  ResultTable& table = mvarWizard->Results();
  if (table.Count() == 0) return;
  std::vector<ResultRow*> rows = table.ByRankThenSort();
  // Rows are taken from the end of the rank order until at most `maximum` remain; 12 rows with a
  // limit of 8 move the last 4 to the reserve.
  while (!rows.empty() && table.Count() > maximum) {
    mvarReserve->push_back(*rows.back());
    table.Remove(rows.back()->Id);
    rows.pop_back();
  }
  // The reserve is kept best first, so refills take the strongest held-back rows.
  std::stable_sort(mvarReserve->begin(), mvarReserve->end(), RankBefore);
} catch (...) {
  Log("frmWizard.ElimiateRows");
}

void frmWizard::AddExistingTabs() {
  if (!mvarBar) return;
  // Each tab keeps its own row as the person left it: cleaning its caption or merging it with an
  // equal found value would change or lose a tab that "Remove existing Tabs" promised to keep.
  ResultTable& table = mvarWizard->Results();
  for (const auto& tab : *mvarBar->tabs) {
    ResultRow row;
    row.Value = tab.TabCaption;
    row.Filter = tab.TabFilter;
    row.Rank = ExistingRank;
    // Existing tabs are placed after every row already in the table.
    row.Sort = table.Count() + 1;
    table.AppendUnlisted(std::move(row));
  }
}

void frmWizard::FillResults(bool addExisting, bool sortByRank) {
  // Holds the last caption reached, so a failure is logged with the row it stopped on.
  std::string value;
  try {
    if (addExisting) AddExistingTabs();
    lsvResult.Clear();
    ResultTable& table = mvarWizard->Results();
    for (ResultRow* row : sortByRank ? table.ByRankThenSort() : table.BySort()) {
      value = row->Value;
      AppendListRow(*row);
    }
    SetEditButtons();
  } catch (...) {
    Log("frmWizard.FillResults," + value);
  }
}

void frmWizard::Sinchronize_RS_With_LV() {
  int line = 0;
  try {
    forms::ScopedHourglass hourglass;
    line = 1;
    // Every list row must still resolve to a table row; `Sort2` becomes its 0-based list position.
    for (int32_t i = 1; i <= lsvResult.Count(); ++i) {
      ResultRow* row = RowOf(i);
      if (row == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
      row->Sort2 = i - 1;
    }
    line = 2;
    // Sort then takes that position for every row of the table.
    for (ResultRow* row : mvarWizard->Results().Rows()) row->Sort = row->Sort2;
  } catch (...) {
    Log("frmWizard.Sinchronize_RS_With_LV, Line:" + std::to_string(line));
  }
}

int32_t frmWizard::CountCheckedResults() const {
  int32_t count = 0;
  for (int32_t i = 1; i <= lsvResult.Count(); ++i) {
    if (lsvResult.Item(i).Checked) ++count;
  }
  return count;
}

void frmWizard::SetEditButtons() {
  const bool any = lsvResult.Count() > 0;
  cmdEdit.Enabled = any;
  cmdRemove.Enabled = any;
}

void frmWizard::lsvResult_ItemCheck(int32_t index) try {
  // Checking a row also selects it, so Rename and Delete act on it.
  if (lsvResult.SelectedIndex() != index) lsvResult.Select(index);
  int32_t checked = 0;
  {
    forms::ScopedHourglass hourglass;
    checked = CountCheckedResults();
  }
  // Merging needs at least two checked rows and is not offered with "All Views".
  cmdMerge.Enabled = checked >= 2 && !AllViewsSelected();
  cmdEdit.Enabled = checked >= 1;
  cmdRemove.Enabled = checked >= 1;
} catch (...) {
  Log("frmWizard.lsvResult_ItemCheck");
}

void frmWizard::MoveResultItem(int32_t from, int32_t to) try {
  // The item is copied before removal, then reinserted with its caption, rank and row Id at the
  // target index.
  const forms::ListItem item = lsvResult.Item(from);
  lsvResult.Remove(from);
  const int32_t index = lsvResult.Add(to, "", " ");
  forms::ListItem& moved = lsvResult.Item(index);
  moved.SubItems = item.SubItems;
  moved.Tag = item.Tag;
  lsvResult.Select(index);
} catch (...) {
  Log("frmWizard.MoveResultItem");
}

void frmWizard::cmdUP_Click() {
  const int32_t selected = lsvResult.SelectedIndex();
  // Index 0 means nothing is selected, and row 1 cannot go higher.
  if (selected > 1) MoveResultItem(selected, selected - 1);
}

void frmWizard::cmdDown_Click() {
  const int32_t selected = lsvResult.SelectedIndex();
  // The last row cannot go lower.
  if (selected > 0 && selected < lsvResult.Count()) MoveResultItem(selected, selected + 1);
}

void frmWizard::RenameResult(const std::string& newCaption) try {
  const int32_t selected = lsvResult.SelectedIndex();
  if (selected == 0) return;
  ResultRow* row = RowOf(selected);
  if (row == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
  // Another row may have this caption already: the person then gets two tabs of one caption,
  // each showing what it was found for.
  mvarWizard->Results().RenameSharing(row->Id, newCaption);
  // The list shows the new caption without being rebuilt.
  lsvResult.Item(selected).SubItems.at(0) = newCaption;
} catch (...) {
  Log("frmWizard.RenameResult");
}

void frmWizard::cmdEdit_Click() try {
  const int32_t selected = lsvResult.SelectedIndex();
  if (selected == 0) return;
  const std::string caption = AskTabCaption(lsvResult.Item(selected).SubItems.at(0));
  // An empty answer counts as cancelled.
  if (!caption.empty()) RenameResult(caption);
} catch (...) {
  Log("frmWizard.cmdEdit_Click");
}

void frmWizard::DeleteListRow(int32_t listIndex) {
  // The list row goes even when its Tag no longer resolves to a table row.
  if (ResultRow* row = RowOf(listIndex)) mvarWizard->Results().Remove(row->Id);
  lsvResult.Remove(listIndex);
}

void frmWizard::cmdRemove_Click() try {
  std::string names;
  // Checked rows are acted on if there are any; otherwise the selected row is. Walking from the
  // end means removals do not shift rows still to be visited.
  for (int32_t i = lsvResult.Count(); i >= 1; --i) {
    if (!lsvResult.Item(i).Checked) continue;
    if (!names.empty()) names += ", ";
    names += lsvResult.Item(i).SubItems.at(0);
  }
  const int32_t selected = lsvResult.SelectedIndex();
  if (names.empty()) {
    if (selected == 0) return;
    names = lsvResult.Item(selected).SubItems.at(0);
  }
  if (!ConfirmRemoveTab(names)) return;
  bool removed = false;
  for (int32_t i = lsvResult.Count(); i >= 1; --i) {
    if (!lsvResult.Item(i).Checked) continue;
    DeleteListRow(i);
    removed = true;
  }
  SetEditButtons();
  if (!removed) {
    // With nothing checked, only a selected row still in the list is removed.
    if (selected == 0 || selected > lsvResult.Count()) return;
    DeleteListRow(selected);
    SetEditButtons();
  }
  // With the limit active the list is refilled to it from the reserve; a limit of 8 with 6 rows
  // left re-adds 2.
  if (UpDownMax.Enabled) {
    const int32_t missing = UpDownMax.Value() - lsvResult.Count();
    if (missing > 0) ReAddResults(missing);
    SetEditButtons();
  }
} catch (...) {
  Log("frmWizard.cmdRemove_Click");
}

bool frmWizard::ReAddResults(int32_t n) {
  try {
    if (!mvarReserve) return false;
    ResultTable& table = mvarWizard->Results();
    auto next = mvarReserve->begin();
    for (int32_t i = 0; i < n; ++i) {
      // A held-back row whose caption a row of the list has taken meanwhile (renamed to it) is
      // passed over for the next one, and stays held back until the caption is free again: two
      // tabs of one caption are for the person to make, not for a refill.
      while (next != mvarReserve->end() && table.Find(next->Value) != nullptr) ++next;
      // False when the reserve runs out before `n` rows were added, or was never made.
      if (next == mvarReserve->end()) return false;
      ResultRow added;
      added.Value = next->Value;
      added.Rank = next->Rank;
      added.Sort = table.Count() + 1;
      added.Sort2 = 0;
      added.Filter = next->Filter;
      added.ToolTip = next->ToolTip;
      const ResultRow& row = table.Append(added);
      // The row leaves the reserve, and `next` moves to its successor.
      next = mvarReserve->erase(next);
      AppendListRow(row);
      // The newest row is selected so it is in view.
      lsvResult.Select(lsvResult.Count());
    }
    return true;
  } catch (...) {
    Log("frmWizard.ReAddResults");
    return false;
  }
}

// Re-add turns itself off once the reserve cannot supply a row.
void frmWizard::cmdAdd_Click() { cmdAdd.Enabled = ReAddResults(1); }

bool frmWizard::MergeItems() {
  forms::ScopedHourglass hourglass;
  try {
    // Syncing first makes the Sort-ordered rebuild below keep the person's list order.
    Sinchronize_RS_With_LV();
    std::vector<ResultRow*> members;
    for (int32_t i = 1; i <= lsvResult.Count(); ++i) {
      if (!lsvResult.Item(i).Checked) continue;
      ResultRow* row = RowOf(i);
      if (row == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
      members.push_back(row);
    }
    // One checked row is no merge; none is an error.
    if (members.size() == 1) return false;
    if (members.empty()) throw ComError::Vb(vberr::InvalidProcedureCall);
    std::string caption;
    std::string filter;
    int32_t rank = 0;
    bool existing = false;
    // Members are joined from the last checked row back: A (rank 5) and B (rank 3) give caption "B
    // A", filters joined by " OR ", and rank 8.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
      caption += (*it)->Value + " ";
      filter += (*it)->Filter + " OR ";
      if ((*it)->Rank == ExistingRank) {
        existing = true;
      } else {
        rank += (*it)->Rank;
      }
    }
    // A merge that holds a tab the bar already has is still that tab.
    if (existing) rank = ExistingRank;
    caption = Trim(caption);
    const std::string typed = AskTabCaption(caption);
    if (!typed.empty()) caption = Trim(typed);
    filter = filter.substr(0, filter.size() - 3);
    ResultTable& table = mvarWizard->Results();
    // The first checked row in list order becomes the merged row, and the other members are
    // removed.
    ResultRow* survivor = members.front();
    const ResultRow* holder = table.Find(caption);
    const bool heldByOther =
        holder != nullptr && std::find(members.begin(), members.end(), holder) == members.end();
    // The merged row is whole before its members go; only a caption that one of those members
    // still holds has to wait for it to be removed (a row outside the merge that shares it then
    // keeps it too). A caption a row outside the merge has is taken all the same, as a rename
    // takes it: the person named the tab so.
    survivor->Filter = filter;
    survivor->Rank = rank;
    const bool captionFree = holder == nullptr || holder == survivor;
    if (heldByOther) {
      table.RenameSharing(survivor->Id, caption);
    } else if (captionFree) {
      table.Rename(survivor->Id, caption);
    }
    for (size_t i = 1; i < members.size(); ++i) table.Remove(members[i]->Id);
    if (!captionFree && !heldByOther) table.RenameSharing(survivor->Id, caption);
    FillResults(false, false);
    return true;
  } catch (...) {
    Log("frmWizard.MergeItems");
    return false;
  }
}

void frmWizard::cmdMerge_Click() try {
  if (!ConfirmMergeTabs()) return;
  cmdMerge.Enabled = false;
  // A successful merge shortens the list, so with an active limit the list is refilled up to it.
  if (MergeItems() && UpDownMax.Enabled) {
    const int32_t missing = UpDownMax.Value() - lsvResult.Count();
    if (missing > 0) ReAddResults(missing);
  }
  cmdMerge.Enabled = true;
  cmdEdit.Enabled = true;
} catch (...) {
  Log("frmWizard.cmdMerge_Click");
}

}  // namespace kov
