#include "forms/TabStrip.h"

#include <gtest/gtest.h>

#include "base/ComError.h"
#include "forms/Form.h"
#include "forms/TextWidth.h"

namespace kov::forms {
namespace {

std::string Positions(TabStrip& strip) {
  std::string out;
  for (int32_t i = 1; i <= strip.Tabs().Count(); ++i) {
    auto& tab = strip.Tabs().Item(i);
    out += std::to_string(static_cast<int>(tab.Left())) + "," +
           std::to_string(static_cast<int>(tab.Top())) + " ";
  }
  return out;
}

TEST(TextWidth, UsesTheTahomaTable) {
  EXPECT_EQ(TextWidth("All"), 6 + 2 + 2);
  EXPECT_EQ(TextWidth("&Save"), TextWidth("Save"));
  EXPECT_EQ(TextWidth("\u00C4"), 6);
  EXPECT_EQ(TextWidth(""), 0);
}

TEST(TabStrip, LaysTabsOutInRowsOrColumns) {
  // "All" is 10 px of text, so each tab is 22 px long; the strip has 100 px of room less 4.
  struct Case {
    TabPlacement placement;
    bool multiRow;
    int tabs;
    int32_t lines;
    const char* positions;
  };
  const Case cases[] = {
      {TabPlacement::Top, false, 3, 1, "2,2 24,2 46,2 "},
      {TabPlacement::Top, true, 3, 1, "2,2 24,2 46,2 "},
      {TabPlacement::Top, true, 5, 2, "2,2 24,2 46,2 68,2 2,24 "},
      {TabPlacement::Bottom, true, 5, 2, "2,76 24,76 46,76 68,76 2,54 "},
      {TabPlacement::Left, true, 5, 2, "2,2 2,24 2,46 2,68 24,2 "},
      {TabPlacement::Right, false, 2, 1, "76,2 76,24 "},
      // One row that does not fit keeps its tabs in line from the first (the selected one).
      {TabPlacement::Top, false, 5, 1, "2,2 24,2 46,2 68,2 90,2 "},
  };
  for (const auto& c : cases) {
    TabStrip strip(nullptr, "ssaTabs", c.placement);
    strip.Width = 100;
    strip.Height = 100;
    strip.MultiRow = c.multiRow;
    for (int i = 0; i < c.tabs; ++i) strip.Tabs().Add(i + 1, "", "All", 0);
    EXPECT_EQ(strip.Lines(), c.lines);
    EXPECT_EQ(Positions(strip), c.positions);
  }
}

TEST(TabStrip, PageAreaIsWhatTheTabsLeaveInContainerCoordinates) {
  struct Case {
    TabPlacement placement;
    double left, top, width, height;
  };
  const Case cases[] = {
      {TabPlacement::Top, 12, 66, 96, 52},  // two rows of 22 above the page
      {TabPlacement::Bottom, 12, 22, 96, 52},
      {TabPlacement::Left, 56, 22, 52, 96},
      {TabPlacement::Right, 12, 22, 52, 96},
  };
  for (const auto& c : cases) {
    TabStrip strip(nullptr, "s", c.placement);
    strip.Left = 10;
    strip.Top = 20;
    strip.Width = 100;
    strip.Height = 100;
    strip.MultiRow = true;
    for (int i = 0; i < 5; ++i) strip.Tabs().Add(i + 1, "", "All", 0);
    EXPECT_EQ(strip.ClientLeft(), c.left);
    EXPECT_EQ(strip.ClientTop(), c.top);
    EXPECT_EQ(strip.ClientWidth(), c.width);
    EXPECT_EQ(strip.ClientHeight(), c.height);
  }
}

TEST(TabStrip, AddRemoveSelectAndHitTest) {
  TabStrip strip(nullptr, "ssaTabs");
  strip.Width = 300;
  strip.Height = 28;
  int clicks = 0;
  strip.Click = [&] { ++clicks; };
  EXPECT_EQ(strip.SelectedItem(), nullptr);
  strip.Tabs().Add(1, "1", "All", 0);
  strip.Tabs().Add(5, "2", "Anna", 0);  // beyond the count: appended
  strip.Tabs().Add(2, "3", "Bruno", 0);
  EXPECT_EQ(strip.Tabs().Item(3).Caption, "Anna");
  EXPECT_EQ(strip.SelectedItem()->Index(), 1);
  EXPECT_EQ(clicks, 0);
  strip.Tabs().Item(3).SetSelected(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(strip.Tabs().Item(3).Selected());
  // Selected again from code nothing happens; a person's click on it is a click all the same.
  strip.Tabs().Item(3).SetSelected(true);
  EXPECT_EQ(clicks, 1);
  strip.ClickTab(3);
  EXPECT_EQ(clicks, 2);
  strip.ClickTab(1);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(strip.SelectedItem()->Index(), 1);
  EXPECT_THROW(strip.ClickTab(9), ComError);
  strip.ClickTab(3);
  const auto& anna = strip.Tabs().Item(3);
  EXPECT_EQ(strip.HitTest(anna.Left() + 1, anna.Top() + 1), 3);
  EXPECT_EQ(strip.HitTest(299, 27), 0);
  strip.Tabs().Remove(2);
  EXPECT_EQ(strip.SelectedItem()->Caption, "Anna");
  EXPECT_EQ(strip.SelectedItem()->Index(), 2);
  EXPECT_THROW(strip.Tabs().Item(3), ComError);
  strip.Drag(1);
  EXPECT_TRUE(strip.Dragging());
  strip.Drag(2);
  EXPECT_FALSE(strip.Dragging());
  while (strip.Tabs().Count() > 0) strip.Tabs().Remove(strip.Tabs().Count());
  EXPECT_EQ(strip.SelectedItem(), nullptr);
}

TEST(TabStrip, EveryTabIsNumberedByItsPlaceAfterAddsAndRemoves) {
  TabStrip strip(nullptr, "ssaTabs");
  for (int i = 1; i <= 6; ++i) strip.Tabs().Add(i, std::to_string(i), "T" + std::to_string(i), 0);
  strip.Tabs().Add(3, "in", "Inserted", 0);
  strip.Tabs().Add(1, "first", "First", 0);
  strip.Tabs().Remove(5);
  strip.Tabs().Remove(strip.Tabs().Count());
  strip.Tabs().Add(0, "last", "Last", 0);  // a position below 1 appends too
  std::string captions;
  for (int32_t i = 1; i <= strip.Tabs().Count(); ++i) {
    EXPECT_EQ(strip.Tabs().Item(i).Index(), i);
    captions += strip.Tabs().Item(i).Caption + " ";
  }
  EXPECT_EQ(captions, "First T1 T2 Inserted T4 T5 Last ");
}

TEST(TabStrip, ARowThatDoesNotFitShowsArrowsThatMoveItsFirstTab) {
  // Five 22 px tabs in 96 px of room: 32 px of it go to the arrows, 64 px are left for tabs.
  for (const TabPlacement placement : {TabPlacement::Top, TabPlacement::Left}) {
    const bool vertical = placement == TabPlacement::Left;
    TabStrip strip(nullptr, "ssaTabs", placement);
    strip.Width = vertical ? 28 : 100;
    strip.Height = vertical ? 100 : 28;
    for (int i = 0; i < 5; ++i) strip.Tabs().Add(i + 1, "", "All", 0);
    const auto along = [&](int32_t i) {
      return vertical ? strip.Tabs().Item(i).Top() : strip.Tabs().Item(i).Left();
    };
    const auto hit = [&](double at) {
      return vertical ? strip.HitTest(10, at) : strip.HitTest(at, 10);
    };
    EXPECT_TRUE(strip.Scrolls());
    EXPECT_EQ(strip.FirstShown(), 1);
    const ScrollArrow back = strip.Arrow(-1);
    const ScrollArrow forward = strip.Arrow(1);
    EXPECT_EQ(vertical ? back.top : back.left, 66);
    EXPECT_EQ(vertical ? forward.top : forward.left, 82);
    EXPECT_EQ(vertical ? back.left : back.top, 5);
    EXPECT_FALSE(back.enabled);
    EXPECT_TRUE(forward.enabled);
    // The third tab runs under the arrows: there it is the arrow that is hit, not the tab.
    EXPECT_EQ(hit(60), 3);
    EXPECT_EQ(hit(70), 0);
    EXPECT_EQ(vertical ? strip.ArrowAt(10, 70) : strip.ArrowAt(70, 10), -1);
    EXPECT_EQ(vertical ? strip.ArrowAt(10, 90) : strip.ArrowAt(90, 10), 1);

    // Selected from code, the last tab comes into view; the row ends with it.
    strip.Select(5);
    EXPECT_EQ(strip.FirstShown(), 4);
    EXPECT_EQ(along(4), 2);
    EXPECT_EQ(along(5), 24);
    EXPECT_TRUE(strip.Arrow(-1).enabled);
    EXPECT_FALSE(strip.Arrow(1).enabled);
    EXPECT_EQ(hit(10), 4);  // a tab scrolled out of view is not hit where it would lie
    // The arrows move the row by one tab, no further than there is something to show.
    strip.Scroll(1);
    EXPECT_EQ(strip.FirstShown(), 4);
    strip.Scroll(-1);
    strip.Scroll(-1);
    strip.Scroll(-1);
    strip.Scroll(-1);
    EXPECT_EQ(strip.FirstShown(), 1);
    strip.Scroll(1);
    EXPECT_EQ(strip.FirstShown(), 2);
    EXPECT_EQ(strip.SelectedItem()->Index(), 5);  // scrolling selects nothing
    // Selected again from code (as "show all" does), the selected tab comes back into view.
    strip.Select(5);
    EXPECT_EQ(strip.FirstShown(), 4);
    strip.Select(1);
    EXPECT_EQ(strip.FirstShown(), 1);

    // With room for every tab, no arrows, and the row starts at its first tab.
    strip.Select(5);
    (vertical ? strip.Height : strip.Width) = 200;
    EXPECT_FALSE(strip.Scrolls());
    EXPECT_EQ(strip.FirstShown(), 1);
    EXPECT_EQ(strip.Arrow(1).width, 0);
    EXPECT_EQ(strip.ArrowAt(90, 10), 0);
  }
  // Rows that wrap never scroll.
  TabStrip wrapped(nullptr, "ssaTabs");
  wrapped.Width = 100;
  wrapped.Height = 100;
  wrapped.MultiRow = true;
  for (int i = 0; i < 5; ++i) wrapped.Tabs().Add(i + 1, "", "All", 0);
  EXPECT_FALSE(wrapped.Scrolls());
}

TEST(TabStrip, ATabIsNeverLongerThanItsStripAndACutCaptionEndsInAnEllipsis) {
  // 100 px of strip: 96 px of room, 84 px of it for the caption.
  struct Case {
    TabPlacement placement;
    const char* caption;
    bool cut;
    const char* shown;
  };
  const Case cases[] = {
      {TabPlacement::Top, "&Invoices", false, "Invoices"},
      {TabPlacement::Top, "Quarterly reports of the northern region", true,
       "Quarterly report\u2026"},
      {TabPlacement::Left, "Quarterly reports of the northern region", true,
       "Quarterly report\u2026"},
      // Exactly the room: not cut.
      {TabPlacement::Top, "WWWWWWWWr", false, "WWWWWWWWr"},
  };
  for (const auto& c : cases) {
    TabStrip strip(nullptr, "ssaTabs", c.placement);
    strip.Width = 100;
    strip.Height = 100;
    strip.Tabs().Add(1, "", c.caption, 0);
    const auto& tab = strip.Tabs().Item(1);
    const bool vertical = c.placement == TabPlacement::Left;
    EXPECT_LE(vertical ? tab.Height() : tab.Width(), 96) << c.caption;
    EXPECT_EQ(tab.CaptionCut(), c.cut) << c.caption;
    EXPECT_EQ(tab.ShownCaption(), c.shown);
    EXPECT_LE(TextWidth(tab.ShownCaption()) + TabStrip::kTabPadding, 96) << c.caption;
    EXPECT_EQ(tab.Caption, c.caption);  // what the tab holds is whole
  }
}

}  // namespace
}  // namespace kov::forms
