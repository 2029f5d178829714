#include "forms/TabStrip.h"

#include <algorithm>
#include <cmath>

#include "base/ComError.h"
#include "base/Text.h"
#include "forms/TextWidth.h"

namespace kov::forms {

bool StripTab::Selected() const { return strip_ != nullptr && strip_->selected_ == index_; }

void StripTab::SetSelected(bool selected) {
  if (selected && strip_ != nullptr) strip_->Select(index_);
}

double StripTab::Left() const {
  strip_->Layout();
  return left_;
}
double StripTab::Top() const {
  strip_->Layout();
  return top_;
}
double StripTab::Width() const {
  strip_->Layout();
  return width_;
}
double StripTab::Height() const {
  strip_->Layout();
  return height_;
}
std::string StripTab::ShownCaption() const {
  strip_->Layout();
  return shown_;
}
bool StripTab::CaptionCut() const {
  strip_->Layout();
  return cut_;
}

namespace {

// The longest beginning of `text` that, followed by "…", is at most `width` pixels wide.
std::string CutToWidth(const std::string& text, double width) {
  static const std::string kEllipsis = "\u2026";
  double used = TextWidth(kEllipsis);
  std::u32string kept;
  for (const char32_t c : ToCodePoints(text)) {
    used += TextWidth(FromCodePoints(std::u32string(1, c)));
    if (used > width) break;
    kept += c;
  }
  return FromCodePoints(kept) + kEllipsis;
}

}  // namespace

StripTab& StripTabs::Item(int32_t index) {
  if (index < 1 || index > Count()) throw ComError(35600, "TabStrip", "Index out of bounds");
  return *tabs_[static_cast<size_t>(index - 1)];
}

StripTab& StripTabs::Add(int32_t position, const std::string& key, const std::string& caption,
                         int32_t image) {
  auto tab = std::make_unique<StripTab>();
  tab->Key = key;
  tab->Caption = caption;
  tab->Image = image;
  tab->strip_ = strip_;
  StripTab* added = tab.get();
  // Only the tabs from the new one on change their numbers, so that filling a strip tab by tab
  // takes time in proportion to its tabs.
  int32_t from = Count() + 1;
  if (position < 1 || position > Count()) {
    tabs_.push_back(std::move(tab));
  } else {
    tabs_.insert(tabs_.begin() + (position - 1), std::move(tab));
    from = position;
  }
  Renumber(from);
  // The first tab of a strip is selected, as the control does, without a click.
  if (strip_->selected_ == 0) strip_->selected_ = 1;
  return *added;
}

void StripTabs::Remove(int32_t index) {
  Item(index);
  tabs_.erase(tabs_.begin() + (index - 1));
  Renumber(index);
  if (strip_->selected_ > Count())
    strip_->selected_ = Count();
  else if (strip_->selected_ > index)
    --strip_->selected_;
}

void StripTabs::Clear() {
  tabs_.clear();
  strip_->selected_ = 0;
}

void StripTabs::Renumber(int32_t from) {
  for (size_t i = static_cast<size_t>(from - 1); i < tabs_.size(); ++i)
    tabs_[i]->index_ = static_cast<int32_t>(i + 1);
}

TabStrip::TabStrip(Form* owner, std::string name, TabPlacement placement)
    : Control(owner, std::move(name)), Placement(placement) {}

StripTab* TabStrip::SelectedItem() { return selected_ == 0 ? nullptr : &tabs_.Item(selected_); }

void TabStrip::Select(int32_t index) {
  tabs_.Item(index);
  // The selected tab comes into view, even when it was selected already and scrolled away.
  followSelection_ = true;
  // Selecting the tab that is already selected changes nothing else and raises nothing.
  if (index == selected_) return;
  selected_ = index;
  if (Click) Click();
}

void TabStrip::ClickTab(int32_t index) {
  tabs_.Item(index);
  selected_ = index;
  followSelection_ = true;
  if (Click) Click();
}

void TabStrip::Layout() {
  // Along the edge: the strip's width for rows, its height for columns, less a 2 px margin at
  // each end.
  const double room = std::max(0.0, (Vertical() ? Height : Width) - 4);
  std::vector<double> lengths;
  // Each tab's length, its caption cut where the tab would be longer than `fit`.
  const auto measure = [&](double fit) {
    lengths.clear();
    for (const auto& tab : tabs_.tabs_) {
      tab->shown_ = WithoutAccelerator(tab->Caption);
      tab->cut_ = false;
      double length = TextWidth(tab->Caption) + kTabPadding;
      if (length > fit && fit > kTabPadding) {
        tab->shown_ = CutToWidth(tab->shown_, fit - kTabPadding);
        tab->cut_ = true;
        length = fit;
      }
      lengths.push_back(length);
    }
  };
  measure(room);
  double total = 0;
  for (const double length : lengths) total += length;
  // One row that does not fit gives the end of its length to the two arrows; no tab runs under
  // them.
  scrolls_ = !MultiRow && total > room;
  const double tabsRoom = scrolls_ ? std::max(0.0, room - 2 * kArrowSize) : room;
  if (scrolls_) measure(tabsRoom);
  tabsEnd_ = 2 + tabsRoom;
  // Line of each tab, and its offset along the line.
  std::vector<int32_t> line(lengths.size(), 0);
  std::vector<double> offset(lengths.size(), 0);
  int32_t current = 0;
  double at = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (MultiRow && at > 0 && at + lengths[i] > room) {
      ++current;
      at = 0;
    }
    line[i] = current;
    offset[i] = at;
    at += lengths[i];
  }
  lines_ = lengths.empty() ? 0 : current + 1;
  const int32_t count = tabs_.Count();
  if (scrolls_) {
    // The last tab that may come first: from it on, every tab fits.
    double tail = 0;
    int32_t from = count;
    while (from >= 1 && tail + lengths[static_cast<size_t>(from - 1)] <= tabsRoom) {
      tail += lengths[static_cast<size_t>(from - 1)];
      --from;
    }
    lastFirst_ = std::clamp(from + 1, 1, count);
    first_ = std::clamp(first_, 1, lastFirst_);
    if (followSelection_ && selected_ > 0) {
      const size_t s = static_cast<size_t>(selected_ - 1);
      if (selected_ < first_) first_ = selected_;
      while (first_ < selected_ &&
             offset[s] + lengths[s] - offset[static_cast<size_t>(first_ - 1)] > tabsRoom) {
        ++first_;
      }
    }
  } else {
    first_ = lastFirst_ = 1;
  }
  const double scroll = count > 0 ? offset[static_cast<size_t>(first_ - 1)] : 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    StripTab& tab = *tabs_.tabs_[i];
    const double along = 2 + offset[i] - scroll;
    const double across = kTabThickness * line[i];
    switch (Placement) {
      case TabPlacement::Top:
        tab.left_ = along;
        tab.top_ = 2 + across;
        break;
      case TabPlacement::Bottom:
        tab.left_ = along;
        tab.top_ = Height - 2 - kTabThickness - across;
        break;
      case TabPlacement::Left:
        tab.left_ = 2 + across;
        tab.top_ = along;
        break;
      case TabPlacement::Right:
        tab.left_ = Width - 2 - kTabThickness - across;
        tab.top_ = along;
        break;
    }
    tab.width_ = Vertical() ? kTabThickness : lengths[i];
    tab.height_ = Vertical() ? lengths[i] : kTabThickness;
  }
}

bool TabStrip::Scrolls() {
  Layout();
  return scrolls_;
}

int32_t TabStrip::FirstShown() {
  Layout();
  return first_;
}

ScrollArrow TabStrip::Arrow(int direction) {
  Layout();
  ScrollArrow arrow;
  if (!scrolls_) return arrow;
  // Square, in the middle of the tab row, the forward arrow after the back one.
  const double along = tabsEnd_ + (direction > 0 ? kArrowSize : 0);
  const double inset = (kTabThickness - kArrowSize) / 2;
  switch (Placement) {
    case TabPlacement::Top:
      arrow.left = along;
      arrow.top = 2 + inset;
      break;
    case TabPlacement::Bottom:
      arrow.left = along;
      arrow.top = Height - 2 - kTabThickness + inset;
      break;
    case TabPlacement::Left:
      arrow.left = 2 + inset;
      arrow.top = along;
      break;
    case TabPlacement::Right:
      arrow.left = Width - 2 - kTabThickness + inset;
      arrow.top = along;
      break;
  }
  arrow.width = arrow.height = kArrowSize;
  arrow.enabled = direction > 0 ? first_ < lastFirst_ : first_ > 1;
  return arrow;
}

int TabStrip::ArrowAt(double x, double y) {
  for (const int direction : {-1, 1}) {
    const ScrollArrow arrow = Arrow(direction);
    if (arrow.width > 0 && x >= arrow.left && x < arrow.left + arrow.width && y >= arrow.top &&
        y < arrow.top + arrow.height) {
      return direction;
    }
  }
  return 0;
}

void TabStrip::Scroll(int direction) {
  Layout();
  if (!scrolls_ || direction == 0) return;
  first_ = std::clamp(first_ + (direction > 0 ? 1 : -1), 1, lastFirst_);
  followSelection_ = false;
}

int32_t TabStrip::Lines() {
  Layout();
  return lines_;
}

double TabStrip::ClientLeft() {
  const double tabs = kTabThickness * Lines();
  return Left + (Placement == TabPlacement::Left ? tabs + 2 : 2);
}

double TabStrip::ClientTop() {
  const double tabs = kTabThickness * Lines();
  return Top + (Placement == TabPlacement::Top ? tabs + 2 : 2);
}

double TabStrip::ClientWidth() {
  const double tabs = Vertical() ? kTabThickness * Lines() : 0;
  return std::max(0.0, Width - tabs - 4);
}

double TabStrip::ClientHeight() {
  const double tabs = Vertical() ? 0 : kTabThickness * Lines();
  return std::max(0.0, Height - tabs - 4);
}

int32_t TabStrip::HitTest(double x, double y) {
  Layout();
  if (scrolls_ && (Vertical() ? y : x) >= tabsEnd_) return 0;
  for (const auto& tab : tabs_.tabs_) {
    if (tab->index_ < first_) continue;
    if (x >= tab->left_ && x < tab->left_ + tab->width_ && y >= tab->top_ &&
        y < tab->top_ + tab->height_) {
      return tab->index_;
    }
  }
  return 0;
}

void TabStrip::Drag(int32_t action) { dragging_ = action == 1; }

void TabStrip::Describe(std::string& out) const {
  out += "  " + Name() + ":";
  for (const auto& tab : tabs_.tabs_) {
    const std::string caption = WithoutAccelerator(tab->Caption);
    out += " " + (tab->index_ == selected_ ? "[" + caption + "]" : caption);
  }
  out += DisabledMark() + "\n";
}

}  // namespace kov::forms
