// The host's command bars (the Office bars of an explorer window) reached by late binding: the
// Windows backend of host/CommandBars.h. Buttons raise Click and the bars raise OnUpdate from the
// host's own events, connected by name through the objects' connection points.
#pragma once

#include "base/Ref.h"
#include "host/CommandBars.h"
#include "win32/host/Dispatch.h"

namespace kov::win32 {

class PictureSource;

// Where the buttons' faces come from. A button's Picture and Mask are named by their pictures;
// the host is handed picture objects made from this source's bitmaps. Until one is installed, and
// for a name it has no picture of, the host keeps the button's face as it is.
void InstallButtonPictures(const PictureSource* pictures);

// The explorer's CommandBars object. Raises 91 for an unset one.
Ref<host::CommandBars> CommandBarsOver(const Dispatch& bars);

// One control. A button listens to the host's Click when the host sources it; a control whose
// host object has no click events simply never raises Click.
Ref<host::CommandBarControl> CommandBarControlOver(const Dispatch& control);

}  // namespace kov::win32
