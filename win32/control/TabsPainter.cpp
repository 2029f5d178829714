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

}  // namespace

void PaintTabs(HDC dc, const RECT& area, const std::vector<forms::TabStrip*>& strips,
               const std::vector<PlacedPicture>& pictures) {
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
  for (forms::TabStrip* strip : strips) {
    if (strip == nullptr || !strip->Visible) continue;
    const long left = area.left + Px(strip->Left);
    const long top = area.top + Px(strip->Top);
    RECT frame{left, top, left + Px(strip->Width), top + Px(strip->Height)};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    // Tabs scrolled out of a single row lie partly outside the strip: clip them to it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, frame.left, frame.top, frame.right, frame.bottom);
    for (int32_t i = 1; i <= strip->Tabs().Count(); ++i) {
      forms::StripTab& tab = strip->Tabs().Item(i);
      const RECT box{left + Px(tab.Left()), top + Px(tab.Top()),
                     left + Px(tab.Left() + tab.Width()), top + Px(tab.Top() + tab.Height())};
      PaintTab(dc, box, strip->Placement, tab.ShownCaption(), tab.Selected());
    }
    RestoreDC(dc, saved);
  }
}

}  // namespace kov::win32
