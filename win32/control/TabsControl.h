// The tab-bar control as the folder home page's container sees it: an ActiveX control that is
// sited, activated in place in a window of its own inside the container's window, drawn into the
// container's device context when asked, persisted (it keeps no properties of its own) and safe
// for scripting and initialization.
#pragma once

#include <windows.h>

namespace kov::win32 {

// A new control, held by the returned reference.
IUnknown* NewTabsControl();

}  // namespace kov::win32
