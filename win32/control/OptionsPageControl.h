// The folder options page as the mail client's Properties dialog sees it: an ActiveX control that
// the dialog sites on one of its tabs and activates in place, carrying the add-in's page (its
// controls shown in a window of the control's own), driven through the client's PropertyPage
// interface (page information, dirty flag, Apply), and reporting the page's changes to the
// dialog's PropertyPageSite. By name it answers the page's Name, Folder and Apply.
#pragma once

#include <windows.h>

#include "host/PropertyPage.h"

namespace kov::win32 {

// A new control over `page`, held by the returned reference. A null page (the add-in is not
// running in the client) gives a control that shows an empty page and whose members fail
// cleanly.
IUnknown* NewOptionsPageControl(Ref<host::PropertyPage> page);

}  // namespace kov::win32
