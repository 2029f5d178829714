// The tab-bar control as the folder home page's container sees it: an ActiveX control that is
// sited, activated in place in a window of its own inside the container's window, drawn into the
// container's device context when asked, persisted (it keeps no properties of its own) and safe
// for scripting and initialization.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace kov {
class BrastowTabs;
}

namespace kov::win32 {

// The add-in's tab bars behind a control that has been given its page; null while the add-in is
// not running (a container that hosts the control outside the mail client), and the control then
// shows its face only.
using TabsLogic = std::function<std::shared_ptr<BrastowTabs>()>;

// A new control, held by the returned reference.
IUnknown* NewTabsControl(TabsLogic logic = {});

}  // namespace kov::win32
