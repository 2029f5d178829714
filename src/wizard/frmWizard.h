// The folder wizard's dialog: for each bar the person picks it asks for an analysis mode, runs the
// folder's analyzer, lets the person trim, reorder, rename, merge and re-add the proposed tabs,
// and writes them into the bar. It works on copies of the folder's four bars and hands them to
// the caller's folder tab set only when the last bar is finished, so a cancelled run leaves the
// caller's bars exactly as they were. It never stores anything itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "host/Folder.h"
#include "model/Ctab4.h"
#include "model/FolderSettings.h"
#include "wizard/CWizard.h"

namespace kov {

class frmWizard : public forms::Form {
 public:
  frmWizard();
  ~frmWizard() override;

  // In: the folder to set up and its four bars (left untouched unless the wizard finishes).
  void SetFolder(const host::FolderPtr& folder) { mvarFolder = folder; }
  Ctab4* FolderTabs = nullptr;
  // A bar position 0 to 3, or a mask of bars: 4 Top, 8 Right, 16 Bottom, 32 Left.
  int16_t intForTab = 0;
  // In and out: the folder's switches; the wizard sets TabEnabled, WithViews and ViewIndex.
  FolderSettings FolderCommonSettings;
  // Out: true only when the wizard ended with Finish on its last bar.
  bool boolOK = false;

  // Step 0.
  forms::PictureBox PicW0{this, "PicW(0)"};
  forms::Label lblCommon{this, "lblCommon"};
  forms::Label lblExplain{this, "lblExplain"};
  forms::Label Label1{this, "Label1"};
  forms::CheckBox chkTabs[4]{
      {this, "chkTabs(0)"}, {this, "chkTabs(1)"}, {this, "chkTabs(2)"}, {this, "chkTabs(3)"}};
  // Step 1.
  forms::PictureBox PicW1{this, "PicW(1)"};
  forms::Label lblSteps1{this, "lblSteps(1)"};
  forms::Label lblText1{this, "lblText(1)"};
  forms::OptionButton optMode[7]{{this, "optMode(0)"}, {this, "optMode(1)"}, {this, "optMode(2)"},
                                 {this, "optMode(3)"}, {this, "optMode(4)"}, {this, "optMode(5)"},
                                 {this, "optMode(6)"}};
  forms::PictureBox PicCriteria{this, "PicCriteria"};
  forms::Button cmdPWords{this, "cmdPWords"};
  forms::CheckBox chkMax{this, "chkMax"};
  forms::TextBox txtMax{this, "txtMax"};
  forms::UpDown UpDownMax{this, "UpDownMax"};
  forms::CheckBox chkRemoveTabs{this, "chkRemoveTabs"};
  // Step 2.
  forms::PictureBox PicW2{this, "PicW(2)"};
  forms::Label lblSteps2{this, "lblSteps(2)"};
  forms::Label lblText2{this, "lblText(2)"};
  forms::Label Label2{this, "Label2"};
  forms::ProgressBar pBar{this, "pBar"};
  // Step 3.
  forms::PictureBox PicW3{this, "PicW(3)"};
  forms::Label lblSteps3{this, "lblSteps(3)"};
  forms::Label lblText3{this, "lblText(3)"};
  forms::ListView lsvResult{this, "lsvResult"};
  forms::Button cmdUP{this, "cmdUP"};
  forms::Button cmdDown{this, "cmdDown"};
  forms::Button cmdEdit{this, "cmdEdit"};
  forms::Button cmdRemove{this, "cmdRemove"};
  forms::Button cmdMerge{this, "cmdMerge"};
  forms::Button cmdAdd{this, "cmdAdd"};
  // Step 4.
  forms::PictureBox PicW4{this, "PicW(4)"};
  forms::Label lblSteps4{this, "lblSteps(4)"};
  forms::Label lblText4{this, "lblText(4)"};
  forms::Label lblText5{this, "lblText(5)"};
  // Always.
  forms::Button cmdBack{this, "cmdBack"};
  forms::Button cmdNext{this, "cmdNext"};
  forms::Button cmdCancel{this, "cmdCancel"};
  forms::Button cmdHelp{this, "cmdHelp"};

  forms::ImageList imgWizard;

  // The result editing commands, as the step-3 buttons run them.
  void ElimiateRows();
  void FillResults(bool addExisting, bool sortByRank);
  void AddExistingTabs();
  void Sinchronize_RS_With_LV();
  bool MergeItems();
  bool ReAddResults(int32_t n);
  void MoveResultItem(int32_t from, int32_t to);
  void RenameResult(const std::string& newCaption);
  int32_t CountCheckedResults() const;

  // The rows cut off by the maximum, best first; empty when the maximum was not applied.
  const std::vector<ResultRow>& ReserveRows() const;
  int16_t CurrentStep() const { return mvarStep; }

 protected:
  void Form_Load() override;
  void Form_QueryUnload() override;

 private:
  // Sets the dialog's size and every control's place; called once, from the constructor.
  void LayOut();
  void SetStepInfo(int16_t step, bool firstTime);
  void ShowPanel(int16_t step);
  void ShowMode(int16_t index, const StepInfo& record, bool visible);
  void RunAnalysis();
  void SelectDefaultMode();
  int16_t SelectedMode() const;
  bool AllViewsSelected() const;
  void RecomputeViews();
  void CommitBars();

  void chkTabs_Click(int index);
  void optMode_Click(int index);
  void chkMax_Click();
  void cmdNext_Click();
  void cmdBack_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void cmdPWords_Click();
  void lsvResult_ItemCheck(int32_t index);
  void cmdUP_Click();
  void cmdDown_Click();
  void cmdEdit_Click();
  void cmdRemove_Click();
  void cmdMerge_Click();
  void cmdAdd_Click();

  // The result row a list row stands for; null when it is gone.
  ResultRow* RowOf(int32_t listIndex);
  void AppendListRow(const ResultRow& row);
  void DeleteListRow(int32_t listIndex);
  void SetEditButtons();

  host::FolderPtr mvarFolder;
  std::unique_ptr<CWizard> mvarWizard;
  // Working copies of the folder's four bars.
  std::array<CTabPtr, 4> mvarBars;
  CTabPtr mvarBar;
  int16_t mvarStep = 0;
  int16_t mvarPosition = 0;
  std::vector<std::string> mvarPositionNames;
  std::vector<StepInfo> mvarModes;  // StepInfo(1) records: the question, then one per mode
  int16_t mvarAllViewsIndex = -1;
  bool mvarAnalysisRunning = false;
  bool mvarLastStep = false;
  bool mvarViewsChosen = false;
  bool mvarStep1Shown = false;
  std::optional<std::vector<ResultRow>> mvarReserve;
  std::array<std::vector<forms::Control*>, 5> mvarPanels;
  std::array<bool, 7> mvarModeShown{};
};

}  // namespace kov
