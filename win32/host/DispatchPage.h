// The folder home page's document as the tab-bar control finds it through its container, reached
// by late binding: elements by id, their inline styles, the object an object element hosts (the
// View Control among them), and the body. The Windows backend of host/HtmlDocument.h and
// host/ViewControl.h.
#pragma once

#include "base/Ref.h"
#include "host/HtmlDocument.h"
#include "host/ViewControl.h"
#include "win32/host/Dispatch.h"

namespace kov::win32 {

// The page's document. Raises 91 for an unset one.
Ref<host::HtmlDocument> HtmlDocumentOver(const Dispatch& document);
// The View Control an object element hosts. Raises 91 for an unset one.
Ref<host::ViewControl> ViewControlOver(const Dispatch& control);

}  // namespace kov::win32
