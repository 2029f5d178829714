#include "win32/control/TabsPainter.h"

#include <cmath>
#include <string>

#include "win32/WideText.h"

namespace kov::win32 {
namespace {

long Px(double value) { return std::lround(value); }

// Tahoma 8 pt, the font the layout's width table measures, turned by `tenths` of a degree
// (counter-clockwise).
HFONT TabFont(int tenths, bool bold) {
  LOGFONTW font{};
  font.lfHeight = -11;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(font.lfFaceName, L"Tahoma");
  font.lfEscapement = font.lfOrientation = tenths;
  if (bold) font.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&font);
}

// The text as it fits `room` pixels along its baseline in the font selected into `dc`: whole, or
// cut and ended with an ellipsis. The layout sizes tabs by the width table; a font that draws
// wider than the table must not spill out of its tab.
std::wstring Fitted(HDC dc, std::wstring text, long room, SIZE& size) {
  const auto measure = [&](const std::wstring& t) {
    GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &size);
    return size.cx;
  };
  if (measure(text) <= room) return text;
  std::wstring ellipsis = L"\u2026";
  if (!text.empty() && text.back() == L'\u2026') text.pop_back();
  while (!text.empty() && measure(text + ellipsis) > room) text.pop_back();
  text += ellipsis;
  measure(text);
  return text;
}

void PaintTab(HDC dc, const RECT& box, forms::TabPlacement placement, const std::string& caption,
              bool selected) {
  FillRect(dc, &box, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
  RECT edge = box;
  DrawEdge(dc, &edge, selected ? EDGE_RAISED : BDR_RAISEDINNER, BF_RECT);
  const bool up = placement == forms::TabPlacement::Left;
  const bool down = placement == forms::TabPlacement::Right;
  HFONT font = TabFont(up ? 900 : down ? 2700 : 0, selected);
  HGDIOBJ before = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const long width = box.right - box.left;
  const long height = box.bottom - box.top;
  SIZE size{};
  const std::wstring text = Fitted(dc, ToWide(caption), (up || down ? height : width) - 2, size);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  if (up) {
    // Reads bottom to top: the text's origin is at its lower left.
    TextOutW(dc, box.left + (width - size.cy) / 2, box.bottom - (height - size.cx) / 2,
             text.c_str(), static_cast<int>(text.size()));
  } else if (down) {
    TextOutW(dc, box.right - (width - size.cy) / 2, box.top + (height - size.cx) / 2, text.c_str(),
             static_cast<int>(text.size()));
  } else {
    TextOutW(dc, box.left + (width - size.cx) / 2, box.top + (height - size.cy) / 2, text.c_str(),
             static_cast<int>(text.size()));
  }
  RestoreDC(dc, saved);
  SelectObject(dc, before);
  DeleteObject(font);
}

// The two arrows of a row that does not fit: raised buttons with a triangle pointing the way
// the row moves, grey when it can move no further that way. Drawn by hand: the system's scroll
// glyphs come from a symbol font that not every desktop has.
void PaintArrows(HDC dc, long left, long top, forms::TabStrip& strip) {
  const bool vertical =
      strip.Placement == forms::TabPlacement::Left || strip.Placement == forms::TabPlacement::Right;
  for (const int direction : {-1, 1}) {
    const forms::ScrollArrow arrow = strip.Arrow(direction);
    RECT box{left + Px(arrow.left), top + Px(arrow.top), left + Px(arrow.left + arrow.width),
             top + Px(arrow.top + arrow.height)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
    const long cx = (box.left + box.right) / 2;
    const long cy = (box.top + box.bottom) / 2;
    const long d = direction;
    POINT tip[3];
    if (vertical) {
      tip[0] = {cx, cy + 2 * d};
      tip[1] = {cx - 4, cy - 2 * d};
      tip[2] = {cx + 4, cy - 2 * d};
    } else {
      tip[0] = {cx + 2 * d, cy};
      tip[1] = {cx - 2 * d, cy - 4};
      tip[2] = {cx - 2 * d, cy + 4};
    }
    const int colour = arrow.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    HGDIOBJ brush = SelectObject(dc, GetSysColorBrush(colour));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ before = SelectObject(dc, pen);
    Polygon(dc, tip, 3);
    SelectObject(dc, before);
    SelectObject(dc, brush);
    DeleteObject(pen);
  }
}

// A frame `thickness` pixels wide inside `box`, in `brush`.
void Frame(HDC dc, const RECT& box, HBRUSH brush, long thickness) {
  const RECT sides[] = {{box.left, box.top, box.right, box.top + thickness},
                        {box.left, box.bottom - thickness, box.right, box.bottom},
                        {box.left, box.top, box.left + thickness, box.bottom},
                        {box.right - thickness, box.top, box.right, box.bottom}};
  for (const RECT& side : sides) FillRect(dc, &side, brush);
}

RECT Moved(const RECT& box, const RECT& area) {
  return {area.left + box.left, area.top + box.top, area.left + box.right, area.top + box.bottom};
}

void PaintOverlayIn(HDC dc, const RECT& area, const TabsOverlay& overlay) {
  if (!overlay.dragging) return;
  if (!IsRectEmpty(&overlay.target)) {
    const RECT target = Moved(overlay.target, area);
    const long wide = target.right - target.left;
    const long high = target.bottom - target.top;
    // An edge zone is a thin band: filled. A strip keeps its tabs readable: framed.
    if (wide <= 8 || high <= 8) {
      FillRect(dc, &target, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
      Frame(dc, target, GetSysColorBrush(COLOR_HIGHLIGHT), 3);
    }
  }
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_HIGHLIGHT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
  Frame(dc, Moved(overlay.outline, area), hatch, 4);
  DeleteObject(hatch);
}

}  // namespace

void PaintTabs(HDC dc, const RECT& area, const std::vector<forms::TabStrip*>& strips,
               const std::vector<PlacedPicture>& pictures, const TabsOverlay& overlay) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  for (const PlacedPicture& picture : pictures) {
    BITMAP size{};
    if (picture.bitmap == nullptr || GetObjectW(picture.bitmap, sizeof(size), &size) == 0) continue;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(source, picture.bitmap);
    BitBlt(dc, area.left + picture.left, area.top + picture.top, size.bmWidth, size.bmHeight,
           source, 0, 0, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
  }
  for (size_t position = 0; position < strips.size(); ++position) {
    forms::TabStrip* strip = strips[position];
    if (strip == nullptr || !strip->Visible) continue;
    const long left = area.left + Px(strip->Left);
    const long top = area.top + Px(strip->Top);
    RECT frame{left, top, left + Px(strip->Width), top + Px(strip->Height)};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    // Tabs scrolled out of a single row lie outside the strip or under its arrows: clip them to
    // the room the arrows leave.
    RECT room = frame;
    const bool scrolls = strip->Scrolls();
    if (scrolls) {
      const forms::ScrollArrow back = strip->Arrow(-1);
      if (strip->Placement == forms::TabPlacement::Left ||
          strip->Placement == forms::TabPlacement::Right) {
        room.bottom = top + Px(back.top);
      } else {
        room.right = left + Px(back.left);
      }
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, room.left, room.top, room.right, room.bottom);
    for (int32_t i = 1; i <= strip->Tabs().Count(); ++i) {
      forms::StripTab& tab = strip->Tabs().Item(i);
      const RECT box{left + Px(tab.Left()), top + Px(tab.Top()),
                     left + Px(tab.Left() + tab.Width()), top + Px(tab.Top() + tab.Height())};
      PaintTab(dc, box, strip->Placement, tab.ShownCaption(), tab.Selected());
      if (tab.Selected() && static_cast<int>(position) == overlay.focusStrip) {
        RECT focus = box;
        InflateRect(&focus, -3, -3);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        DrawFocusRect(dc, &focus);
      }
    }
    RestoreDC(dc, saved);
    if (scrolls) PaintArrows(dc, left, top, *strip);
  }
  PaintOverlayIn(dc, area, overlay);
}

void PaintDragFeedback(HDC dc, const RECT& area, const TabsOverlay& overlay) {
  PaintOverlayIn(dc, area, overlay);
}

HRGN DragFeedbackRegion(const TabsOverlay& overlay) {
  // A frame `thickness` wide inside `box`, as Frame draws it.
  const auto frame = [](const RECT& box, long thickness) {
    HRGN outer = CreateRectRgnIndirect(&box);
    RECT inside = box;
    InflateRect(&inside, -thickness, -thickness);
    if (!IsRectEmpty(&inside)) {
      HRGN inner = CreateRectRgnIndirect(&inside);
      CombineRgn(outer, outer, inner, RGN_DIFF);
      DeleteObject(inner);
    }
    return outer;
  };
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  if (!overlay.dragging) return shape;
  HRGN outline = frame(overlay.outline, 4);
  CombineRgn(shape, shape, outline, RGN_OR);
  DeleteObject(outline);
  if (!IsRectEmpty(&overlay.target)) {
    const RECT& target = overlay.target;
    const bool band = target.right - target.left <= 8 || target.bottom - target.top <= 8;
    HRGN lit = band ? CreateRectRgnIndirect(&target) : frame(target, 3);
    CombineRgn(shape, shape, lit, RGN_OR);
    DeleteObject(lit);
  }
  return shape;
}

}  // namespace kov::win32
