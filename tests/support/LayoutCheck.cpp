/*
 * Checks a form's current layout for problems a person would see. Collect walks the visible
 * controls and flags any that are unplaced, lie outside their area or have a caption that does not
 * fit. For each embedded page it shifts the page's controls by the page area's corner and checks
 * them against that area. LayoutProblems then compares every pair of placed rectangles and reports
 * overlaps, except where a frame or tab strip wholly contains the other control. Rectangles stay
 * in dialog units and are converted to pixels only to measure captions.
 */
#include "support/LayoutCheck.h"

#include <algorithm>

#include "base/Text.h"
#include "forms/Controls.h"
#include "forms/ListView.h"
#include "forms/TabStrip.h"
#include "forms/TextWidth.h"

namespace kov::testing {
namespace {

using forms::Control;
using forms::DialogRect;

// The dialog font's line height in pixels.
constexpr int kLineHeight = 13;

// A visible control with its rectangle moved into the form's client coordinates, so that controls
// of different pages can be compared.
struct Placed {
  const Control* control;
  DialogRect rect;  // in the form's client area
};

// Edges may coincide: a control that fills its area exactly counts as inside.
bool Inside(const DialogRect& inner, const DialogRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Uses strict comparisons, so rectangles that only share an edge do not overlap. For example, x 0
// width 10 against x 10 width 10 gives 10 < 10, which is false.
bool Overlap(const DialogRect& a, const DialogRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The lines a text wraps to in a width of `pixels`, breaking at blanks as a static control
// does; a word longer than the width gets a line of its own.
int WrappedLines(const std::string& text, int pixels) {
  int lines = 0;
  // All three line-break styles are unified first, and each paragraph starts a new line.
  for (const std::string& paragraph :
       Split(Replace(Replace(text, "\r\n", "\n"), "\r", "\n"), "\n")) {
    ++lines;
    std::string line;
    for (const std::string& word : Split(paragraph, " ")) {
      const std::string longer = line.empty() ? word : line + " " + word;
      // The first word of a line is always taken even when it is too wide, which is how an
      // overlong word gets a line of its own.
      if (!line.empty() && forms::TextWidth(longer) > pixels) {
        ++lines;
        line = word;
      } else {
        line = longer;
      }
    }
  }
  // At least one line is reported.
  return std::max(lines, 1);
}

std::string Name(const Control* control) {
  return control->Name() + (control->Caption.empty() ? "" : " \"" + control->Caption + "\"");
}

// The caption's problem, or "" when it fits.
std::string CaptionProblem(const Control* control, const DialogRect& rect) {
  const std::string& caption = control->Caption;
  if (caption.empty()) return "";
  // Bounds are in dialog units, while text is measured in pixels.
  const int width = forms::DialogUnitsToPixelsX(rect.w);
  const int height = forms::DialogUnitsToPixelsY(rect.h);
  const int text = forms::TextWidth(caption);
  int room = width;
  bool wraps = false;
  // For each control kind, room is the width left for text after its decorations. For example, a
  // check box 100 px wide leaves 83 px, and it wraps only if it is at least 26 px tall.
  if (dynamic_cast<const forms::Button*>(control)) {
    room = width - 8;  // the button's edge and focus rectangle
  } else if (dynamic_cast<const forms::CheckBox*>(control) ||
             dynamic_cast<const forms::OptionButton*>(control)) {
    room = width - 17;  // the box or circle and the gap after it
    wraps = height >= 2 * kLineHeight;
  } else if (dynamic_cast<const forms::Frame*>(control)) {
    room = width - 14;  // the frame's line before and after its caption
  } else if (dynamic_cast<const forms::Label*>(control)) {
    wraps = true;
  } else {
    return "";  // lists, boxes and pictures show no caption of their own
  }
  if (wraps) {
    const int lines = WrappedLines(caption, room);
    // For example, a 30 px high label whose caption wraps to 3 lines needs 39 px, more than 30 px,
    // so the report says it has room for 30 / 13 = 2 lines.
    if (lines * kLineHeight > height) {
      return Name(control) + " needs " + std::to_string(lines) + " lines of text, has room for " +
             std::to_string(height / kLineHeight);
    }
    return "";
  }
  // A caption that does not wrap is clipped if it holds a line break, is wider than its room, or
  // sits in a control under 10 px high.
  if (caption.find('\n') != std::string::npos || text > room || height < kLineHeight - 3) {
    return Name(control) + " is clipped: its caption is " + std::to_string(text) +
           " px wide, the control leaves " + std::to_string(room);
  }
  return "";
}

void Collect(const forms::Form& form, const DialogRect& origin, std::vector<Placed>& placed,
             std::vector<std::string>& problems, const DialogRect& area) {
  for (const Control* control : form.Controls()) {
    // Hidden controls are neither checked nor counted for overlaps.
    if (!control->Visible) continue;
    const DialogRect& b = control->Bounds;
    // A zero or negative size means the control was never placed, and it is left out of the
    // overlap test.
    if (b.w <= 0 || b.h <= 0) {
      problems.push_back(Name(control) + " is not placed");
      continue;
    }
    // origin is 0,0 for the form itself and the page area's corner for an embedded page.
    const DialogRect rect{origin.x + b.x, origin.y + b.y, b.w, b.h};
    if (!Inside(rect, area)) problems.push_back(Name(control) + " lies outside its area");
    if (std::string caption = CaptionProblem(control, rect); !caption.empty()) {
      problems.push_back(caption);
    }
    placed.push_back({control, rect});
  }
  for (const forms::Form* page : form.Pages()) {
    // The page area belongs to the form that holds the pages, so an unplaced area is reported once
    // for each page.
    const DialogRect pageArea = form.PageArea;
    if (pageArea.w <= 0)
      problems.push_back("the page area of \"" + form.Caption + "\" is not placed");
    // Only the corner of origin is used, hence its zero size; the last argument gives the page's
    // bounds.
    Collect(*page, {origin.x + pageArea.x, origin.y + pageArea.y, 0, 0}, placed, problems,
            {origin.x + pageArea.x, origin.y + pageArea.y, pageArea.w, pageArea.h});
  }
}

// Only frames and tab strips may contain other controls. Two labels on top of each other are
// reported even when one lies wholly inside the other.
bool Holds(const Placed& outer, const Placed& inner) {
  return (dynamic_cast<const forms::Frame*>(outer.control) ||
          dynamic_cast<const forms::TabStrip*>(outer.control)) &&
         Inside(inner.rect, outer.rect);
}

}  // namespace

std::vector<std::string> LayoutProblems(const forms::Form& form) {
  std::vector<std::string> problems;
  // A form without a size is reported on its own, since there is no area to check its controls
  // against.
  if (form.DialogWidth <= 0 || form.DialogHeight <= 0) {
    problems.push_back("\"" + form.Caption + "\" has no size");
    return problems;
  }
  std::vector<Placed> placed;
  Collect(form, {}, placed, problems, {0, 0, form.DialogWidth, form.DialogHeight});
  // Each unordered pair is checked once in collection order, so a message names the
  // earlier-collected control first.
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Placed& a = placed[i];
      const Placed& b = placed[j];
      if (!Overlap(a.rect, b.rect) || Holds(a, b) || Holds(b, a)) continue;
      problems.push_back(Name(a.control) + " overlaps " + Name(b.control));
    }
  }
  return problems;
}

}  // namespace kov::testing
