/*
 * Thin wrappers that each run one modal question or editor and turn its answer into a plain value,
 * so callers never hold the dialog objects themselves.
 */
#include "options/SharedDialogs.h"

#include "base/Text.h"
#include "forms/ModalDriver.h"
#include "options/frmPredefinedWords.h"
#include "options/frmRename.h"
#include "platform/HelpTopics.h"

namespace kov {

using namespace kov::forms;

// The caption comes back as the rename dialog left it: Cancel gives "", while closing the window
// by its frame hands back the caption passed in unchanged.
std::string AskTabCaption(const std::string& caption) {
  frmRename dialog;
  dialog.strCaption = caption;
  dialog.ShowModal();
  return dialog.strCaption;
}

bool ConfirmRemoveTab(const std::string& names) {
  // Every "#" in the question becomes the joined tab names; only Yes counts as agreement, and Help
  // opens the remove-tab topic.
  return MsgBox(Replace("Do you want to remove Tab \"#\"?", "#", names),
                vbYesNo | vbExclamation | vbMsgBoxHelpButton, "Kovelin Organizer - Delete Tab",
                help::HelpFilePath(), help::kContextRemoveTab) == vbYes;
}

bool ConfirmMergeTabs() {
  return MsgBox(
             "Kovelin Organizer will merge the selected Tabs into one Tab. Afterwards you can "
             "rename this Tab",
             vbOKCancel | vbExclamation | vbMsgBoxHelpButton, "Kovelin Organizer - Merge Tabs",
             help::HelpFilePath(), help::kContextMergeTabs) == vbOK;
}

// The index is passed on unchecked; the editor itself shows the first list for an index outside 0
// to 2.
void ShowKeywordLists(int16_t listIndex) {
  frmPredefinedWords dialog;
  dialog.DefaultListIndex = listIndex;
  dialog.ShowModal();
}

}  // namespace kov
