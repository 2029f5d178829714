/*
 * Opens the folder wizard dialog for a folder tab set and folds the dialog's choices back into the
 * caller's settings. Only folders whose default item type is mail, appointment, contact, task or
 * note go on to the dialog; any other type, or no folder, answers false. The bars themselves are
 * written by the dialog, and this function only rebuilds the settings switches.
 */
#include "wizard/RunFolderWizard.h"

#include "base/ErrorHandler.h"
#include "base/MessageLoop.h"
#include "core/ProcessState.h"
#include "forms/Screen.h"
#include "host/Items.h"
#include "wizard/frmWizard.h"

namespace kov {

bool RunFolderWizard(Ctab4& folderTabs, int32_t barMask, FolderSettings& settings, bool replace) {
  try {
    const host::FolderPtr& folder = folderTabs.Folder();
    if (!folder) return false;
    switch (folder->DefaultItemType()) {
      case host::olMailItem:
      case host::olAppointmentItem:
      case host::olContactItem:
      case host::olTaskItem:
      case host::olNoteItem:
        break;
      default:
        return false;
    }
    forms::ScreenMousePointer() = forms::vbHourglass;
    // Lets the hourglass be painted before the dialog is built and loaded.
    MessageLoop::Current().DoEvents();
    frmWizard dialog;
    dialog.SetFolder(folder);
    dialog.FolderTabs = &folderTabs;
    dialog.intForTab = static_cast<int16_t>(barMask);
    dialog.FolderCommonSettings = settings;
    dialog.ShowModal();
    forms::ScreenMousePointer() = forms::vbDefault;
    // A cancelled or closed dialog leaves `settings` exactly as it came in.
    if (!dialog.boolOK) return false;
    const FolderSettings& chosen = dialog.FolderCommonSettings;
    FolderSettings result;
    result.Enabled = 1;
    result.WithViews = chosen.WithViews;
    result.ViewIndex = chosen.ViewIndex;
    for (size_t i = 0; i < 4; ++i) {
      // With `replace` the dialog's switch wins; otherwise a bar stays on if it was on before or
      // the wizard turned it on (caller 1, dialog 0 gives 1).
      result.TabEnabled[i] =
          replace ? chosen.TabEnabled[i]
                  : static_cast<int16_t>(settings.TabEnabled[i] == 1 || chosen.TabEnabled[i] == 1);
      result.MultiLine[i] = settings.MultiLine[i];
    }
    settings = result;
    return true;
  } catch (...) {
    // Puts the pointer back even when the dialog fails.
    forms::ScreenMousePointer() = forms::vbDefault;
    HandleError(G().gobjLib.get(), "RunFolderWizard");
    return false;
  }
}

}  // namespace kov
