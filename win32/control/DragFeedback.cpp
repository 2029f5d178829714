/*
 * Shows a dragged bar's outline and target in a top-most pop-up owned by the control's root
 * window, which is created on the first drag, never activates and lets mouse input through. Show
 * keeps a copy of the last overlay, which the window procedure paints from, and reshapes and moves
 * the pop-up only when the outline or target changed or it is hidden. The pop-up's user data
 * points back at this object, and the destructor destroys the pop-up.
 */
#include "win32/control/DragFeedback.h"

#include "win32/dialogs/ThisModule.h"

namespace kov::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"KovelinDragFeedback";

bool RegisterFeedbackClass(WNDPROC procedure) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  // A class registered by an earlier instance is reused, so the class is registered at most once
  // per module.
  if (GetClassInfoExW(ThisModule(), kWindowClass, &type)) return true;
  type.lpfnWndProc = procedure;
  type.hInstance = ThisModule();
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL));
  type.lpszClassName = kWindowClass;
  return RegisterClassExW(&type) != 0;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

}  // namespace

DragFeedback::~DragFeedback() {
  if (popup_ != nullptr) DestroyWindow(popup_);
}

void DragFeedback::Show(const TabsOverlay& overlay) {
  if (!overlay.dragging) {
    if (popup_ != nullptr) ShowWindow(popup_, SW_HIDE);
    shown_ = overlay;
    return;
  }
  if (popup_ == nullptr) {
    if (!RegisterFeedbackClass(&WindowProc)) return;
    popup_ = CreateWindowExW(
        WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kWindowClass, L"",
        WS_POPUP, 0, 0, 0, 0, GetAncestor(control_, GA_ROOT), nullptr, ThisModule(), nullptr);
    if (popup_ == nullptr) return;
    SetWindowLongPtrW(popup_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // The first frame of a drag counts as moved even with equal rectangles, so the pop-up is always
  // shaped and placed then.
  const bool moved = !shown_.dragging || !SameRect(shown_.outline, overlay.outline) ||
                     !SameRect(shown_.target, overlay.target);
  shown_ = overlay;
  if (!moved && IsWindowVisible(popup_)) return;
  // Shaped before it shows, so that it never covers the page whole, not even for a moment.
  // The window takes the region and frees it.
  SetWindowRgn(popup_, DragFeedbackRegion(overlay), IsWindowVisible(popup_));
  RECT area{};
  GetClientRect(control_, &area);
  POINT origin{0, 0};
  ClientToScreen(control_, &origin);
  // The pop-up covers the control's whole client area in screen coordinates, so the overlay's
  // client-coordinate rectangles land at the same spots; the region limits what shows.
  SetWindowPos(popup_, HWND_TOPMOST, origin.x, origin.y, area.right, area.bottom,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(popup_, nullptr, TRUE);
}

LRESULT CALLBACK DragFeedback::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<DragFeedback*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCHITTEST:
      // Hits fall through to the windows beneath the pop-up.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT area{};
      GetClientRect(window, &area);
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      if (self != nullptr) PaintDragFeedback(dc, area, self->shown_);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace kov::win32
