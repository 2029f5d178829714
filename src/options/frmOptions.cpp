/*
 * Shows the general options from two registry values and writes them back on OK or Apply.
 * Form_Load turns the two "AllFolders" digits and the first "TabCounts" character into the three
 * boxes; a click on any box enables Apply. Apply and OK both call Save, which writes each value in
 * a try of its own, so each failure is logged separately and the other value is still written.
 */
#include "options/frmOptions.h"

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "options/SharedDialogs.h"
#include "platform/HelpTopics.h"

namespace kov {

std::string ReadAllFolders() {
  const std::string stored =
      G().gobjRegistry->GetValue(G().gstrRegFolders, "AllFolders", "10").ToString();
  // Worked values: a stored "1" becomes "10", "01" stays "01", and an empty value gives "0", whose
  // missing second digit later reads as 0.
  return Left(stored + "0", 2);
}

bool ReadShowTabCounts() {
  // Only the first character counts: "1" and "10" mean on, while "0", "" or anything else means
  // off.
  return Left(G().gobjRegistry->GetValue(G().gstrRegFolders, "TabCounts", "0").ToString(), 1) ==
         "1";
}

frmOptions::frmOptions() : Form("Kovelin Organizer Options") {
  tbsOptions.Tabs().Add(1, "", "Kovelin Organizer", 0);
  chkAllFolder.Caption = "Ask whether to enable Kovelin Organizer when you enter the folder";
  lblAllFolder.Caption =
      "This option allows the \u201CKovelin Organizer - Activation\u201D notification \r\nto "
      "appear when you enter the folder for the first time.\r\n";
  chkContextMenu.Caption = "Enable \"Create Tab by Sender/Recipient\"";
  lblContextMenu.Caption =
      "This option enables the \u201CCreate Tab by Sender/Recipient\u201D item on the menu that "
      "appears when you right-click on mails\r\n";
  chkTabCounts.Caption = "Show item counts on tabs";
  cmdPWords.Caption = "Customize keyword lists\u2026";
  cmdPWords.ToolTipText = "Opens user-defined keyword lists for customizing";
  cmdOK.Caption = "OK";
  cmdOK.Default = true;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdApply.Caption = "Apply";
  // Apply stays grey until a box is clicked, since nothing differs from the registry yet.
  cmdApply.Enabled = false;
  cmdHelp.Caption = "Help";

  chkAllFolder.Click = [this] { cmdApply.Enabled = true; };
  chkContextMenu.Click = [this] { cmdApply.Enabled = true; };
  chkTabCounts.Click = [this] { cmdApply.Enabled = true; };
  // Apply greys out again before saving, until the next click on a box.
  cmdApply.Click = [this] {
    cmdApply.Enabled = false;
    Save();
  };
  cmdOK.Click = [this] {
    Save();
    Unload();
  };
  // Cancel writes nothing; whatever Apply already saved stays saved.
  cmdCancel.Click = [this] { Unload(); };
  cmdHelp.Click = [] { help::ShowHelpTopic(help::kGeneralOptions); };
  cmdPWords.Click = [] { ShowKeywordLists(0); };
  LayOut();
}

void frmOptions::LayOut() {
  DialogWidth = 274;
  DialogHeight = 182;
  tbsOptions.Bounds = {7, 7, 260, 147};
  // Each explanation sits under its box, in line with the box's caption; both end in a line
  // break, so each is given a line more than its words need.
  chkAllFolder.Bounds = {14, 28, 246, 10};
  lblAllFolder.Bounds = {26, 41, 234, 24};
  chkContextMenu.Bounds = {14, 72, 246, 10};
  lblContextMenu.Bounds = {26, 85, 234, 24};
  chkTabCounts.Bounds = {14, 116, 246, 10};
  cmdPWords.Bounds = {14, 133, 90, 14};
  cmdOK.Bounds = {55, 161, 50, 14};
  cmdCancel.Bounds = {109, 161, 50, 14};
  cmdApply.Bounds = {163, 161, 50, 14};
  cmdHelp.Bounds = {217, 161, 50, 14};
}

void frmOptions::Form_Load() {
  try {
    const std::string allFolders = ReadAllFolders();
    // The first digit drives the prompt box and the second the context-menu box; Val of a missing
    // or non-numeric digit gives 0.
    chkAllFolder.SetValue(static_cast<int16_t>(Val(Left(allFolders, 1))));
    chkContextMenu.SetValue(static_cast<int16_t>(Val(Mid(allFolders, 2, 1))));
    chkTabCounts.SetValue(ReadShowTabCounts() ? 1 : 0);
    // SetValue may raise the boxes' clicks, which enable Apply; the dialog still opens with
    // nothing to apply.
    cmdApply.Enabled = false;
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmOptions.Form_Load");
  }
}

void frmOptions::Save() {
  try {
    int32_t type = 1;
    // The two box values are joined as digits, so the first box on and the second off give "10".
    G().gobjRegistry->SetValue(
        G().gstrRegFolders, "AllFolders",
        std::to_string(chkAllFolder.Value()) + std::to_string(chkContextMenu.Value()), type);
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmOptions.SaveSettings");
  }
  // A value of its own, so that a failed write of the other options does not lose this one.
  try {
    int32_t type = 1;
    // Only "1" or "0" is written, whatever nonzero value the box holds.
    G().gobjRegistry->SetValue(G().gstrRegFolders, "TabCounts",
                               chkTabCounts.Value() != 0 ? "1" : "0", type);
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmOptions.SaveSettings");
  }
}

}  // namespace kov
