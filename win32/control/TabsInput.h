// What a person does to the tab bars with the left mouse button and the Esc key, in the control's
// window: a press on a tab selects it (with Ctrl held too: a click is a click), a press on a
// scroll arrow moves its row, a press on a picture clicks it; a press on a strip that then moves
// past the add-in's threshold drags the whole bar, with the mouse captured and the feedback drawn
// until the button is let go over a strip or an edge (the add-in's drop) or the drag is given up
// (Esc, the capture taken away).
#pragma once

#include <windows.h>

#include <string>

#include "win32/control/TabsPainter.h"

namespace kov {
class BrastowTabs;
}

namespace kov::win32 {

// The visible strip under a point of the control (pixels), with the point in the strip's own
// pixels; -1 when there is none.
int StripAt(BrastowTabs& tabs, int x, int y, double& inX, double& inY);

class TabsInput {
 public:
  explicit TabsInput(HWND window) : window_(window) {}
  TabsInput(const TabsInput&) = delete;
  TabsInput& operator=(const TabsInput&) = delete;

  // The bars the input acts on; null while the control has none (a press then does nothing).
  void SetTabs(BrastowTabs* tabs);

  void ButtonDown(int x, int y);
  // `leftDown`: the left button is held (the move message's key state).
  void MouseMove(int x, int y, bool leftDown);
  void ButtonUp(int x, int y);
  // Another window took the mouse: a drag under way is given up.
  void CaptureLost();
  // A key pressed while the control has the focus; true when it was taken (Esc during a drag).
  bool KeyDown(int keyCode);

  // A press on a strip is under way (the moves belong to it, not to the tips).
  bool Pressed() const { return pressed_ >= 0; }
  bool Dragging() const { return dragging_; }
  // What the window draws over the bars: the focus, and the drag's feedback.
  TabsOverlay Overlay(bool focused) const;

 private:
  // Ends a press: the drag state is cleared before the capture is let go, so that the capture's
  // end is not taken for a cancel.
  void EndPress(bool cancelled);

  HWND window_;
  BrastowTabs* tabs_ = nullptr;
  int pressed_ = -1;  // the strip pressed on, -1 for none
  POINT press_{};
  POINT pointer_{};
  bool dragging_ = false;
};

}  // namespace kov::win32
