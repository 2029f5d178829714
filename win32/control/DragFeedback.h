// A dragged bar's feedback above the whole page. The page's view sits over the middle of the
// tab-bar control's window, so what the control draws in its own window hides under the view
// exactly where a bar is dragged across; a pop-up above the page, shaped to the outline and the
// target and taking no input, shows them everywhere.
#pragma once

#include <windows.h>

#include "win32/control/TabsPainter.h"

namespace kov::win32 {

class DragFeedback {
 public:
  // `control` is the window whose client coordinates the overlay's rectangles are in.
  explicit DragFeedback(HWND control) : control_(control) {}
  ~DragFeedback();
  DragFeedback(const DragFeedback&) = delete;
  DragFeedback& operator=(const DragFeedback&) = delete;

  // Shows the overlay's outline and target; hides them when no bar is being dragged.
  void Show(const TabsOverlay& overlay);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND control_;
  HWND popup_ = nullptr;
  TabsOverlay shown_;
};

}  // namespace kov::win32
