// The general options: whether entering a folder for the first time asks to enable the add-in,
// and whether the "Create Tab by Sender/Recipient" command is offered (both in the registry value
// "AllFolders" as two digits), and whether tab captions show their item counts (the value
// "TabCounts", a value of its own so that the readers and writers of "AllFolders", the
// first-entry prompt's No to All among them, never touch it).
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/TabStrip.h"

namespace kov {

class frmOptions : public forms::Form {
 public:
  frmOptions();

  forms::TabStrip tbsOptions{this, "tbsOptions"};
  forms::CheckBox chkAllFolder{this, "chkAllFolder"};
  forms::Label lblAllFolder{this, "lblAllFolder"};
  forms::CheckBox chkContextMenu{this, "chkContextMenu"};
  forms::Label lblContextMenu{this, "lblContextMenu"};
  forms::CheckBox chkTabCounts{this, "chkTabCounts"};
  forms::Button cmdPWords{this, "cmdPWords"};
  forms::Button cmdOK{this, "cmdOK"};
  forms::Button cmdCancel{this, "cmdCancel"};
  forms::Button cmdApply{this, "cmdApply"};
  forms::Button cmdHelp{this, "cmdHelp"};

 protected:
  void Form_Load() override;

 private:
  void LayOut();
  void Save();
};

// Reads "AllFolders" as the general options and the explorer do: default "10", a "0" appended,
// the first two characters kept.
std::string ReadAllFolders();

// Whether tab captions show item counts: "TabCounts" starting with "1"; off when absent, so the
// tabs look as they always did until the person asks for counts.
bool ReadShowTabCounts();

}  // namespace kov
