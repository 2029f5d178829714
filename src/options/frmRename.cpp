#include "options/frmRename.h"

#include "base/Text.h"
#include "forms/Screen.h"
#include "platform/HelpTopics.h"

namespace kov {

frmRename::frmRename() : Form("Kovelin Organizer - Rename Tab") {
  lblPrompt.Caption = "Change the caption of Tab:";
  cmdOK.Caption = "OK";
  cmdOK.Default = true;
  cmdOK.Enabled = false;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdHelp.Caption = "Help";
  // A "|" is taken out when the caption is stored, so it needs no refusal here.
  txtNewCaption.Change = [this] { cmdOK.Enabled = !Trim(txtNewCaption.Text()).empty(); };
  cmdOK.Click = [this] {
    strCaption = txtNewCaption.Text();
    Unload();
  };
  cmdCancel.Click = [this] {
    strCaption.clear();
    Unload();
  };
  cmdHelp.Click = [] { help::ShowHelpTopic(help::kRenameTabs); };
  LayOut();
}

void frmRename::LayOut() {
  DialogWidth = 220;
  DialogHeight = 60;
  lblPrompt.Bounds = {7, 7, 206, 8};
  txtNewCaption.Bounds = {7, 18, 206, 14};
  cmdOK.Bounds = {55, 39, 50, 14};
  cmdCancel.Bounds = {109, 39, 50, 14};
  cmdHelp.Bounds = {163, 39, 50, 14};
}

void frmRename::Form_Load() {
  // The dialog that opened this one may still show the hourglass over its work.
  forms::ScreenMousePointer() = forms::vbDefault;
  txtNewCaption.SetText(strCaption);
}

}  // namespace kov
