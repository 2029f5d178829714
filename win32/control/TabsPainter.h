// How the tab-bar control looks: its face, and each visible strip with its tabs where the
// strip's layout put them, in Tahoma 8 pt; captions run upwards on the Left bar and downwards
// on the Right bar; the selected tab stands out; a caption cut by the layout ends in its ellipsis.
#pragma once

#include <windows.h>

#include <vector>

#include "forms/TabStrip.h"

namespace kov::win32 {

// Paints into `area` of `dc`; the strips' positions are relative to the area's top left.
void PaintTabs(HDC dc, const RECT& area, const std::vector<forms::TabStrip*>& strips = {});

}  // namespace kov::win32
