// How the tab-bar control looks: its face, and each visible strip with its tabs where the
// strip's layout put them, in Tahoma 8 pt; captions run upwards on the Left bar and downwards
// on the Right bar; the selected tab stands out; a caption cut by the layout ends in its ellipsis;
// a row that does not fit shows its scroll arrows. On top: the keyboard focus, and while a bar
// is dragged, its outline following the mouse and the strip or edge it would land on.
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

// What the control shows besides the bars themselves; rectangles are relative to the area.
struct TabsOverlay {
  // The strip (0 to 3) whose selected tab shows the keyboard focus; -1 when the control has none.
  int focusStrip = -1;
  // While a bar is dragged: where its outline is now, and what a drop would land on (a strip or
  // an edge zone; empty when a drop there moves nothing).
  bool dragging = false;
  RECT outline{};
  RECT target{};
};

// Paints into `area` of `dc`; positions are relative to the area's top left.
void PaintTabs(HDC dc, const RECT& area, const std::vector<forms::TabStrip*>& strips = {},
               const std::vector<PlacedPicture>& pictures = {}, const TabsOverlay& overlay = {});

// The drag's feedback alone, the outline and the target, into `area` as PaintTabs draws them.
void PaintDragFeedback(HDC dc, const RECT& area, const TabsOverlay& overlay);
// What PaintDragFeedback covers, relative to its area: the outline's frame and the target; the
// caller owns the region.
HRGN DragFeedbackRegion(const TabsOverlay& overlay);

}  // namespace kov::win32
