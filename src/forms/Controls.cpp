/*
 * Implements the simple controls' behaviour. Setters that store a value raise the control's event
 * only when the value really changes. PerformClick and Type stand for a person and first pass
 * through RequireUsable, which refuses a disabled or hidden control with a FormError. Each
 * Describe appends the printed form that Form::Describe collects: one line per control, plus one
 * line per item for a list box.
 */
#include "forms/Controls.h"

#include <algorithm>

#include "forms/Form.h"

namespace kov::forms {
namespace {

// Names the control by its caption without accelerator marks, or by its name when the caption is
// empty; a hidden control is reported as hidden even when it is also disabled.
void RequireUsable(const Control& control) {
  if (!control.Enabled || !control.Visible) {
    throw FormError("\"" +
                    WithoutAccelerator(control.Caption.empty() ? control.Name() : control.Caption) +
                    "\" cannot be used: it is " + (control.Visible ? "disabled" : "hidden"));
  }
}

}  // namespace

void Label::Describe(std::string& out) const { out += "  " + OneLine(Caption) + "\n"; }

void Button::SetValue(bool value) {
  // Only True raises Click, and neither Enabled nor Visible is checked here, unlike PerformClick.
  if (value && Click) Click();
}

void Button::PerformClick() {
  RequireUsable(*this);
  if (Click) Click();
}

void Button::Describe(std::string& out) const {
  out += "  [" + WithoutAccelerator(Caption) + "]";
  if (Default) out += " (default)";
  if (Cancel) out += " (cancel)";
  out += DisabledMark() + "\n";
}

void CheckBox::SetValue(int16_t value) {
  if (value == value_) return;
  value_ = value;
  if (Click) Click();
}

void CheckBox::PerformClick() {
  RequireUsable(*this);
  // A grayed box (2) goes to checked, as an unchecked one does; only a checked box goes to 0.
  SetValue(value_ == 1 ? 0 : 1);
}

void CheckBox::Describe(std::string& out) const {
  out += std::string("  [") + (value_ == 1 ? "x" : (value_ == 2 ? "-" : " ")) + "] " +
         OneLine(WithoutAccelerator(Caption)) + DisabledMark() + "\n";
}

void OptionButton::SetValue(bool value) {
  if (value) {
    // Only controls of the owning form are searched, not those of embedded pages; the other
    // buttons of the group are cleared directly, so they raise no Click.
    for (Control* control : Owner()->Controls()) {
      auto* other = dynamic_cast<OptionButton*>(control);
      if (other != nullptr && other != this && other->group_ == group_) other->value_ = false;
    }
  }
  const bool changed = value != value_;
  value_ = value;
  // Click follows only a change from False to True; setting False just clears this button.
  if (value && changed && Click) Click();
}

void OptionButton::PerformClick() {
  RequireUsable(*this);
  SetValue(true);
}

void OptionButton::Describe(std::string& out) const {
  out += std::string("  (") + (value_ ? "o" : " ") + ") " + OneLine(WithoutAccelerator(Caption)) +
         DisabledMark() + "\n";
}

void TextBox::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  if (Change) Change();
}

void TextBox::Type(const std::string& text) {
  RequireUsable(*this);
  if (!MultiLine) {
    SetText(text);
    return;
  }
  // The inverse of how the text is printed: \r and \n stand for the line break's characters.
  std::string typed;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      typed += text[++i] == 'r' ? '\r' : '\n';
    } else {
      typed += text[i];
    }
  }
  SetText(typed);
}

void TextBox::Describe(std::string& out) const {
  out += "  " + Name() + ": \"" + OneLine(text_) + "\"" + DisabledMark() + "\n";
}

void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
}

void ListBox::SetListIndex(int32_t index) {
  if (index == listIndex_) return;
  listIndex_ = index;
  if (Click) Click();
}

void ListBox::Describe(std::string& out) const {
  out += "  " + Name() + ":" + DisabledMark() + "\n";
  for (size_t i = 0; i < items_.size(); ++i) {
    out += std::string(static_cast<int32_t>(i) == listIndex_ ? "  > " : "    ") +
           OneLine(items_[i]) + "\n";
  }
}

void Frame::Describe(std::string& out) const {
  if (!Caption.empty()) out += "  -- " + OneLine(Caption) + " --\n";
}

void PictureBox::PerformClick() {
  RequireUsable(*this);
  if (Click) Click();
}

void PictureBox::Describe(std::string& out) const {
  if (!Picture.empty()) out += "  <" + Picture + ">" + DisabledMark() + "\n";
}

void ProgressBar::Describe(std::string& out) const {
  out += "  " + Name() + ": " + std::to_string(Value) + " of " + std::to_string(Min) + ".." +
         std::to_string(Max) + "\n";
}

void UpDown::SetValue(int32_t value) {
  // Clamping comes before the comparison: with Min 0 and Max 10, SetValue(15) stores 10 and raises
  // Change only if the value was not 10 already.
  value = std::clamp(value, Min, Max);
  if (value == value_) return;
  value_ = value;
  if (Change) Change();
}

void UpDown::Describe(std::string& out) const {
  out += "  " + Name() + ": " + std::to_string(value_) + DisabledMark() + "\n";
}

}  // namespace kov::forms
