// The common controls' window classes (list views, tips, up-downs, ...), registered before a
// window of them is made.
#pragma once

#include <windows.h>

namespace kov::win32 {

// Registers the classes ICC_... names with comctl32; false when comctl32 cannot be loaded or
// refuses.
bool RegisterCommonControls(DWORD classes);

}  // namespace kov::win32
