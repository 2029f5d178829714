// The tab bar management dialog: edits one bar of one folder (add, rename, delete, merge,
// reorder, the folder's views as tabs, the multi-line switch). Every edit goes to a private copy
// of the bar; only OK hands the copy to the folder's bar, in one step, and stores the folder when
// the opener asks for it. Cancel, or the window's frame, leaves the folder exactly as it was.
#pragma once

#include <cstdint>
#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "model/CTab.h"
#include "model/Ctab4.h"

namespace kov {

class frmTabManage : public forms::Form {
 public:
  frmTabManage();

  // In: the bar being edited (one of the folder tab set's bars; a missing bar is reported as
  // error 91 and nothing is written), the folder tab set, the bar's position 0 Top, 1 Right,
  // 2 Bottom, 3 Left, and whether OK also stores the folder.
  CTabPtr EditedBar;
  kov::Ctab4* FolderTabs = nullptr;
  int16_t intPosition = 0;
  bool boolSaveNewSettings = false;
  // Out: OK was pressed; the multi-line box's value; the multi-line box was clicked.
  bool boolChanged = false;
  int16_t intMultiline = 0;
  bool boolReselect = false;

  forms::Label lblTitle{this, "lblTitle"};
  forms::Label lblExplain{this, "lblExplain"};
  forms::ListView LsvTab{this, "LsvTab"};
  forms::Button cmdAdd{this, "cmdAdd"};
  forms::Button cmdEdit{this, "cmdEdit"};
  forms::Button cmdRemove{this, "cmdRemove"};
  forms::Button cmdMerge{this, "cmdMerge"};
  forms::Button cmdUP{this, "cmdUP"};
  forms::Button cmdDown{this, "cmdDown"};
  forms::Button cmdViews{this, "cmdViews"};
  forms::Frame fraFit{this, "fraFit"};
  forms::CheckBox chkScroll{this, "chkScroll"};
  forms::CheckBox chkMultiline{this, "chkMultiline"};
  forms::Button cmdOK{this, "cmdOK"};
  forms::Button cmdCancel{this, "cmdCancel"};
  forms::Button cmdHelp{this, "cmdHelp"};

  // The working copy as it stands (for the opener's tests and the transcript).
  const CTab& WorkingCopy() const { return *mvarTab; }

 protected:
  void Form_Load() override;

 private:
  void LayOut();
  void cmdAdd_Click();
  void cmdEdit_Click();
  void LsvTab_AfterLabelEdit(const std::string& newCaption);
  void cmdRemove_Click();
  void cmdMerge_Click();
  void MergeItems();
  void cmdViews_Click();
  void LsvTab_ItemCheck(int32_t index);
  void MoveItem(int32_t from, int32_t to);
  void RefreshListView();
  void cmdOK_Click();
  int32_t AddRow(int32_t index, const std::string& text, const std::string& caption);

  CTabPtr mvarTab = std::make_shared<CTab>();
};

// What the management dialog answers its opener.
struct TabManageResult {
  bool boolChanged = false;
  int16_t intMultiline = 0;
  bool boolReselect = false;
};

// Opens the management dialog for the bar at `position` (0 to 3) of the folder tab set; with
// `saveNewSettings` OK also stores the folder's bars and common settings. A position outside 0
// to 3 raises error 9 to the caller.
TabManageResult ShowTabManage(int16_t position, Ctab4& folderTabs, bool saveNewSettings);

}  // namespace kov
