// The folder wizard's entry point: sets up the bars chosen by `barMask` (4 Top, 8 Right, 16 Bottom,
// 32 Left) of the folder tab set's folder from an analysis of its items.
#pragma once

#include <cstdint>

#include "model/Ctab4.h"
#include "model/FolderSettings.h"

namespace kov {

// True when the wizard finished on its last bar: the bars it set up are then in `folderTabs` and
// `settings` holds the switches it chose (enabled, the bars shown, the views bar, the input's
// multi-line switches; remembering the last selection off). When it did not finish, neither is
// touched. Nothing is stored: that is the caller's decision. Only mail, calendar, contacts, tasks
// and notes folders are set up; for any other the answer is false at once.
bool RunFolderWizard(Ctab4& folderTabs, int32_t barMask, FolderSettings& settings, bool replace);

}  // namespace kov
