// The tab-bar control in the folder home page: a windowed ActiveX control (what its container
// sees of it is WindowedControl's) that draws the add-in's tab bars and hands them the mouse and
// the keys.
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
