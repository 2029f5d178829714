// The four strips as the tab-bar control draws them: each where its layout put it, captions
// turned on the side bars, the selected tab standing out, a caption too long for its bar cut.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <memory>

#include "WindowRobot.h"
#include "forms/TabStrip.h"
#include "win32/control/TabsPainter.h"

namespace {

using kov::forms::TabPlacement;
using kov::forms::TabStrip;

std::vector<TabStrip*>* gStrips = nullptr;

LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area{};
    GetClientRect(window, &area);
    kov::win32::PaintTabs(dc, area, gStrips != nullptr ? *gStrips : std::vector<TabStrip*>{});
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(TabsPainterWine, FourStripsAroundTheViewWithTurnedCaptionsAndACutOne) {
  // A 480 x 320 face: Top and Bottom rows across it, Left and Right columns between them.
  struct Bar {
    TabPlacement placement;
    double left, top, width, height;
    std::vector<const char*> captions;
  };
  const std::array<Bar, 4> bars = {{
      {TabPlacement::Top, 0, 0, 480, 28, {"All", "Anna Albrecht", "Carla Olsen", "Hugo Zimmer"}},
      {TabPlacement::Right, 452, 28, 28, 264, {"All", "Invoices", "Travel"}},
      {TabPlacement::Bottom,
       0,
       292,
       480,
       28,
       {"All",
        "A caption far too long to fit on the bar it belongs to, however wide the "
        "window is made and however small the letters are drawn on it"}},
      {TabPlacement::Left, 0, 28, 28, 264, {"All", "This week", "Older"}},
  }};
  std::vector<std::unique_ptr<TabStrip>> owned;
  std::vector<TabStrip*> strips;
  for (const Bar& bar : bars) {
    auto strip = std::make_unique<TabStrip>(nullptr, "ssaTabs", bar.placement);
    strip->Left = bar.left;
    strip->Top = bar.top;
    strip->Width = bar.width;
    strip->Height = bar.height;
    for (size_t i = 0; i < bar.captions.size(); ++i) {
      strip->Tabs().Add(static_cast<int32_t>(i + 1), "", bar.captions[i], 0);
    }
    strip->Select(2);
    strips.push_back(strip.get());
    owned.push_back(std::move(strip));
  }
  EXPECT_TRUE(strips[2]->Tabs().Item(2).CaptionCut());
  gStrips = &strips;

  WNDCLASSW type{};
  type.lpfnWndProc = PaintProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"KovelinTabsPainterTest";
  RegisterClassW(&type);
  RECT frame{0, 0, 480, 320};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(L"KovelinTabsPainterTest", L"Tab bars", WS_OVERLAPPEDWINDOW, 20, 20,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              type.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);

  // The selected tab of the Top bar stands out in the window colour; the Left bar's selected
  // tab carries its turned caption (text pixels down the middle of the column).
  HDC dc = GetDC(window);
  auto& top = strips[0]->Tabs().Item(2);
  EXPECT_EQ(GetPixel(dc, static_cast<int>(top.Left() + 4), static_cast<int>(top.Top() + 4)),
            GetSysColor(COLOR_WINDOW));
  auto& left = strips[3]->Tabs().Item(2);
  int text = 0;
  for (int y = static_cast<int>(28 + left.Top() + 4); y < 28 + left.Top() + left.Height() - 4;
       ++y) {
    for (int x = 6; x < 22; ++x) text += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
  }
  EXPECT_GT(text, 10) << "no caption drawn on the Left bar's tab";
  ReleaseDC(window, dc);
  EXPECT_TRUE(kov::testing::SaveScreenshot(window, "win32-tab-bars"));
  DestroyWindow(window);
  gStrips = nullptr;
}

}  // namespace
