// How the tab-bar control looks: its face, and each visible strip with its tabs where the
// strip's layout put them, in Tahoma 8 pt; captions run upwards on the Left bar and downwards
// on the Right bar; the selected tab stands out; a caption cut by the layout ends in its ellipsis.
#pragma once

#include <windows.h>

#include <vector>

#include "forms/TabStrip.h"

namespace kov::win32 {

// A picture beside the strips (show all, the folders menu) where the layout put it.
struct PlacedPicture {
  HBITMAP bitmap = nullptr;
  long left = 0;
  long top = 0;
};

// Paints into `area` of `dc`; positions are relative to the area's top left.
void PaintTabs(HDC dc, const RECT& area, const std::vector<forms::TabStrip*>& strips = {},
               const std::vector<PlacedPicture>& pictures = {});

}  // namespace kov::win32
