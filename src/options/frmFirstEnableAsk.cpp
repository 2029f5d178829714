/*
 * Builds the first-entry prompt, puts the folder's name into its question and maps each button to
 * the number that AskFirstEnable hands back. Form_Load replaces "#" with the name and presets
 * Result to 5, so a window closed without pressing a button reads as Cancel. Each answer button
 * stores its number, drops the folder reference and unloads the form.
 */
#include "options/frmFirstEnableAsk.h"

#include "base/Text.h"
#include "platform/HelpTopics.h"

namespace kov {
namespace {

const char* const kQuestion =
    "Do you want to enable Kovelin Organizer for \"#\" folder?\r\n\r\n"
    "\u2022 Click \u201CYes\u201D to start the Wizard for the setup of Tabs.\r\n"
    "\u2022 Click \u201CNo\u201D to disable this notification for this folder.\r\n"
    "\u2022 Click \u201CNo to All\u201D to disable this notification for all folders.\r\n"
    "\u2022 Click \u201CCancel\u201D to ignore this notification. You will be asked once again "
    "when you enter this folder the next time.\r\n";

}  // namespace

frmFirstEnableAsk::frmFirstEnableAsk() : Form("Kovelin Organizer - Activation") {
  Label1.Caption = kQuestion;
  cmdYes.Caption = "Yes";
  cmdYes.Default = true;
  cmdNo.Caption = "No";
  cmdNo.Cancel = true;
  cmdNoToAll.Caption = "No to All";
  cmdCancel.Caption = "Cancel";
  cmdHelp.Caption = "Help";
  picLogo.Picture = "LOGO";
  // Each button stores its own number through Answer, which also closes the form; Help only opens
  // a topic and leaves the prompt open.
  cmdYes.Click = [this] { Answer(6); };
  cmdNo.Click = [this] { Answer(7); };
  cmdNoToAll.Click = [this] { Answer(2); };
  cmdCancel.Click = [this] { Answer(5); };
  cmdHelp.Click = [] { help::ShowHelpTopic(help::kFirstEntryPrompt); };
  LayOut();
}

void frmFirstEnableAsk::LayOut() {
  DialogWidth = 280;
  DialogHeight = 115;
  picLogo.Bounds = {7, 7, 21, 20};
  // Room for ten lines: the question takes eight with a short folder name, and a long name
  // wraps the first sentence.
  Label1.Bounds = {35, 7, 238, 80};
  cmdYes.Bounds = {7, 94, 50, 14};
  cmdNo.Bounds = {61, 94, 50, 14};
  cmdNoToAll.Bounds = {115, 94, 50, 14};
  cmdCancel.Bounds = {169, 94, 50, 14};
  cmdHelp.Bounds = {223, 94, 50, 14};
}

void frmFirstEnableAsk::Form_Load() {
  // Without a folder the "#" becomes empty, and the question is still shown.
  const std::string name = Folder ? Folder->Name() : "";
  Label1.Caption = Replace(Label1.Caption, "#", name);
  Caption = Replace(Caption, "#", name);
  // Preset again on each load, so closing by the frame leaves 5 even if the form was shown before.
  Result = 5;
}

void frmFirstEnableAsk::Answer(int16_t result) {
  Result = result;
  // The reference is dropped before unloading, so an answered prompt keeps no folder alive.
  Folder.reset();
  Unload();
}

// Folder must be set before ShowModal, because Form_Load reads it to fill in the name.
int16_t AskFirstEnable(const host::FolderPtr& folder) {
  frmFirstEnableAsk prompt;
  prompt.Folder = folder;
  prompt.ShowModal();
  return prompt.Result;
}

}  // namespace kov
