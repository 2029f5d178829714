#include "win32/control/TabsInput.h"

#include <cmath>

#include "forms/Controls.h"
#include "tabbar/BrastowTabs.h"

namespace kov::win32 {
namespace {

// The add-in's strip mouse events count in twips.
constexpr double kTwips = 15;
// The add-in takes a drop this close to an edge of the control (100 twips) for that edge.
constexpr double kEdgeZone = 100.0 / 15;
constexpr int kLeftEdge = 3, kTopEdge = 0, kRightEdge = 1, kBottomEdge = 2;

bool OnPicture(const forms::PictureBox& box, int x, int y) {
  return box.Visible && x >= box.Left && y >= box.Top && x < box.Left + 16 && y < box.Top + 16;
}

RECT StripBox(forms::TabStrip& strip) {
  return {std::lround(strip.Left), std::lround(strip.Top), std::lround(strip.Left + strip.Width),
          std::lround(strip.Top + strip.Height)};
}

}  // namespace

int StripAt(BrastowTabs& tabs, int x, int y, double& inX, double& inY) {
  for (int position = 0; position < 4; ++position) {
    forms::TabStrip& strip = tabs.Strip(position);
    inX = x - strip.Left;
    inY = y - strip.Top;
    if (strip.Visible && inX >= 0 && inY >= 0 && inX < strip.Width && inY < strip.Height) {
      return position;
    }
  }
  return -1;
}

void TabsInput::SetTabs(BrastowTabs* tabs) {
  if (tabs != tabs_ && pressed_ >= 0) EndPress(true);
  tabs_ = tabs;
}

void TabsInput::ButtonDown(int x, int y) {
  if (tabs_ == nullptr) return;
  if (pressed_ >= 0) EndPress(true);
  double inX = 0, inY = 0;
  const int position = StripAt(*tabs_, x, y, inX, inY);
  if (position >= 0) {
    forms::TabStrip& strip = tabs_->Strip(position);
    if (const int arrow = strip.ArrowAt(inX, inY); arrow != 0) {
      strip.Scroll(arrow);
      InvalidateRect(window_, nullptr, FALSE);
      return;
    }
  }
  for (forms::PictureBox* box : {&tabs_->PicAll(0), &tabs_->PicAll(1), &tabs_->PicMNU()}) {
    if (!OnPicture(*box, x, y)) continue;
    box->PerformClick();
    InvalidateRect(window_, nullptr, FALSE);
    return;
  }
  if (position < 0) return;
  // A standard tab control selects on the press; Ctrl or Shift held change nothing about it,
  // since each bar has one selected tab and the bars' filters always combine.
  forms::TabStrip& strip = tabs_->Strip(position);
  if (const int32_t index = strip.HitTest(inX, inY); index > 0) strip.ClickTab(index);
  InvalidateRect(window_, nullptr, FALSE);
  // What the click set off may have taken the bars away (the page going, say).
  if (tabs_ == nullptr || !tabs_->Strip(position).Visible) return;
  // The press is where a drag of the bar is measured from: the add-in keeps the last point the
  // mouse passed with no button down.
  pressed_ = position;
  press_ = pointer_ = {x, y};
  forms::TabStrip& pressed = tabs_->Strip(position);
  tabs_->StripMouseMove(static_cast<int16_t>(position), 0, (x - pressed.Left) * kTwips,
                        (y - pressed.Top) * kTwips);
  SetCapture(window_);
}

void TabsInput::MouseMove(int x, int y, bool leftDown) {
  if (tabs_ == nullptr || pressed_ < 0) return;
  // A move without the button (one the system makes up, say) changes nothing: the press ends
  // with the button's release, which the capture brings, or with the capture's loss.
  if (!leftDown) return;
  pointer_ = {x, y};
  if (!dragging_) {
    forms::TabStrip& strip = tabs_->Strip(pressed_);
    tabs_->StripMouseMove(static_cast<int16_t>(pressed_), 1, (x - strip.Left) * kTwips,
                          (y - strip.Top) * kTwips);
    dragging_ = strip.Dragging();
    if (!dragging_) return;
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)));
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void TabsInput::ButtonUp(int x, int y) {
  if (tabs_ == nullptr || pressed_ < 0) return;
  const bool dropped = dragging_;
  const int from = pressed_;
  EndPress(false);
  if (!dropped) return;
  // The add-in's own drop: on a strip, else on the control's free area (an edge moves the bar).
  double inX = 0, inY = 0;
  const int onto = StripAt(*tabs_, x, y, inX, inY);
  if (onto >= 0) {
    tabs_->StripDragDrop(static_cast<int16_t>(onto));
  } else {
    tabs_->ControlDragDrop("ssaTabs(" + std::to_string(from) + ")", x, y);
  }
  InvalidateRect(window_, nullptr, FALSE);
}

void TabsInput::CaptureLost() {
  if (pressed_ >= 0) EndPress(true);
}

bool TabsInput::KeyDown(int keyCode) {
  if (keyCode != VK_ESCAPE || pressed_ < 0) return false;
  EndPress(true);
  return true;
}

void TabsInput::EndPress(bool cancelled) {
  const int pressed = pressed_;
  const bool dragging = dragging_;
  pressed_ = -1;
  dragging_ = false;
  if (dragging && cancelled && tabs_ != nullptr) tabs_->Strip(pressed).Drag(0);
  if (GetCapture() == window_) ReleaseCapture();
  if (dragging) {
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    InvalidateRect(window_, nullptr, FALSE);
  }
}

TabsOverlay TabsInput::Overlay(bool focused) const {
  TabsOverlay overlay;
  if (tabs_ == nullptr) return overlay;
  if (focused) {
    // The focus shows on the first bar in the order the buttons take their place by.
    for (const int position : {kTopEdge, kLeftEdge, kBottomEdge, kRightEdge}) {
      if (tabs_->Strip(position).Visible) {
        overlay.focusStrip = position;
        break;
      }
    }
  }
  if (!dragging_ || pressed_ < 0) return overlay;
  overlay.dragging = true;
  overlay.outline = StripBox(tabs_->Strip(pressed_));
  OffsetRect(&overlay.outline, pointer_.x - press_.x, pointer_.y - press_.y);
  // What a drop here would land on, as the add-in decides it.
  double inX = 0, inY = 0;
  const int onto = StripAt(*tabs_, pointer_.x, pointer_.y, inX, inY);
  if (onto >= 0) {
    if (onto != pressed_) overlay.target = StripBox(tabs_->Strip(onto));
    return overlay;
  }
  const double x = pointer_.x, y = pointer_.y;
  const double width = tabs_->Width(), height = tabs_->Height();
  const long zone = std::lround(std::ceil(kEdgeZone));
  const long w = std::lround(width), h = std::lround(height);
  int edge = -1;
  if (x < kEdgeZone) {
    edge = kLeftEdge;
  } else if (y < kEdgeZone) {
    edge = kTopEdge;
  } else if (width - x < kEdgeZone) {
    edge = kRightEdge;
  } else if (height - y < kEdgeZone) {
    edge = kBottomEdge;
  }
  if (edge < 0 || edge == pressed_) return overlay;
  switch (edge) {
    case kLeftEdge:
      overlay.target = {0, 0, zone, h};
      break;
    case kTopEdge:
      overlay.target = {0, 0, w, zone};
      break;
    case kRightEdge:
      overlay.target = {w - zone, 0, w, h};
      break;
    default:
      overlay.target = {0, h - zone, w, h};
      break;
  }
  return overlay;
}

}  // namespace kov::win32
