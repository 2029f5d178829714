/*
 * Builds each window's command bars from a fixed list of bar names. Each bar holds controls that
 * are buttons, or pop-ups with their own child controls. Button-only and pop-up-only properties
 * raise an error on the wrong type. Captions match case-insensitively with '&' accelerator marks
 * removed, and FindControl searches a bar depth-first through its pop-ups. A window made from an
 * earlier window's bars gets deep copies of the non-temporary controls, without their Click
 * handlers; temporary controls and everything under them are dropped.
 */
#include "outlook/StandInCommandBars.h"

#include "base/ComError.h"
#include "base/Text.h"
#include "outlook/StandInWorld.h"

namespace kov::outlook {
namespace {

// Removes every '&', so "&File" and "F&ile" both compare as "File".
std::string WithoutAccelerators(const std::string& caption) { return Replace(caption, "&", ""); }

void RaiseInvalid(const std::string& what) {
  throw ComError(static_cast<int32_t>(0x80004005), "Office", what);
}

host::CommandBarControlPtr Find(const StandInControls& controls, int32_t type,
                                const std::string& tag) {
  // Depth-first: a control is tested before its pop-up's children, so the first match in bar order
  // wins. Type 0 matches any type, and tags compare exactly. Gives null when nothing matches.
  for (const auto& control : controls.Entries()) {
    if ((type == 0 || control->Type() == type) && control->Tag() == tag) return control;
    if (control->Type() == host::msoControlPopup) {
      // Every pop-up gets a child list in its constructor, so this cast has a list to search.
      auto inner = dynamic_pointer_cast<StandInControls>(control->Controls());
      if (auto found = Find(*inner, type, tag)) return found;
    }
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& StandardCommandBarNames() {
  // Built once, on the first call. This order is the order of the bars in every window.
  static const std::vector<std::string> names = {"Menu Bar", "Standard", "Advanced",    "Web",
                                                 "Help",     "Tools",    "Context Menu"};
  return names;
}

StandInControl::StandInControl(int32_t type, bool temporary) : type_(type), temporary_(temporary) {
  // Only pop-ups get a child list. Buttons keep null, which CloneLasting and Describe test before
  // walking children.
  if (type_ == host::msoControlPopup) children_ = std::make_shared<StandInControls>();
}

void StandInControl::RequireButton() const {
  // Shared guard for the button-only properties below, so that state, style, picture and mask are
  // never set on a pop-up.
  if (type_ != host::msoControlButton) RaiseInvalid("This property is available only on buttons.");
}

void StandInControl::RequirePopup() const {
  if (type_ != host::msoControlPopup) RaiseInvalid("This property is available only on pop-ups.");
}

int32_t StandInControl::State() const {
  RequireButton();
  return state_;
}
void StandInControl::SetState(int32_t state) {
  RequireButton();
  state_ = state;
}
int32_t StandInControl::Style() const {
  RequireButton();
  return style_;
}
void StandInControl::SetStyle(int32_t style) {
  RequireButton();
  style_ = style;
}
void StandInControl::SetPicture(const std::string& picture) {
  RequireButton();
  picture_ = picture;
}
void StandInControl::SetMask(const std::string& mask) {
  RequireButton();
  mask_ = mask;
}

Ref<host::CommandBarControls> StandInControl::Controls() const {
  RequirePopup();
  return children_;
}

void StandInControl::Execute() {
  bool cancelDefault = false;
  // shared_from_this needs the control to be owned by a shared_ptr, as every control made in this
  // file is.
  Click.Raise(shared_from_this(), cancelDefault);
}

std::shared_ptr<StandInControl> StandInControl::CloneLasting() const {
  // The copy is never temporary, since only lasting controls are cloned. Its Click starts without
  // handlers, so handlers from the old window do not fire in the new one.
  auto copy = std::make_shared<StandInControl>(type_, false);
  copy->caption_ = caption_;
  copy->enabled_ = enabled_;
  copy->tag_ = tag_;
  copy->tooltip_ = tooltip_;
  copy->visible_ = visible_;
  copy->priority_ = priority_;
  copy->state_ = state_;
  copy->style_ = style_;
  copy->picture_ = picture_;
  copy->mask_ = mask_;
  // The recursion keeps the pop-up structure and drops temporary children at every depth.
  if (children_) {
    for (const auto& child : children_->Entries()) {
      if (!child->Temporary()) copy->children_->Append(child->CloneLasting());
    }
  }
  return copy;
}

void StandInControl::Describe(std::string& out, int depth) const {
  // A hidden control hides its whole subtree.
  if (!visible_) return;
  // Two spaces per depth level, and a bar's controls start at depth 1. For example, a child of a
  // top-level pop-up is at depth 2 and gets four spaces: "    [Open]".
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + "[" + caption_ + "]";
  if (!enabled_) out += " (disabled)";
  if (type_ == host::msoControlButton && state_ == host::msoButtonDown) out += " (down)";
  out += "\n";
  if (children_) {
    for (const auto& child : children_->Entries()) child->Describe(out, depth + 1);
  }
}

host::CommandBarControlPtr StandInControls::Item(const std::string& caption) const {
  for (const auto& control : controls_) {
    // The first control in list order whose caption matches wins.
    if (TextEquals(WithoutAccelerators(control->Caption()), WithoutAccelerators(caption))) {
      return control;
    }
  }
  RaiseInvalid("There is no control \"" + caption + "\" on this bar.");
  return nullptr;
}

std::vector<host::CommandBarControlPtr> StandInControls::All() const {
  return {controls_.begin(), controls_.end()};
}

host::CommandBarControlPtr StandInControls::Add(int32_t type, bool temporary) {
  // Only buttons and pop-ups can be added; any other type raises with its number.
  if (type != host::msoControlButton && type != host::msoControlPopup) {
    RaiseInvalid("Controls of type " + std::to_string(type) + " cannot be added here.");
  }
  auto control = std::make_shared<StandInControl>(type, temporary);
  controls_.push_back(control);
  return control;
}

StandInCommandBar::StandInCommandBar(std::string name)
    : name_(std::move(name)), controls_(std::make_shared<StandInControls>()) {}

host::CommandBarControlPtr StandInCommandBar::FindControl(int32_t type,
                                                          const std::string& tag) const {
  return Find(*controls_, type, tag);
}

StandInCommandBars::StandInCommandBars(const std::set<std::string>& missing,
                                       const StandInCommandBars* lasting) {
  // Bars follow the standard order, with missing names skipped. Each bar takes the lasting
  // top-level controls of the earlier bar with the exactly equal name; CloneLasting carries their
  // lasting children.
  for (const auto& name : StandardCommandBarNames()) {
    if (missing.count(name) > 0) continue;
    auto bar = std::make_shared<StandInCommandBar>(name);
    if (lasting != nullptr) {
      for (const auto& earlier : lasting->bars_) {
        if (earlier->Name() != name) continue;
        for (const auto& control : earlier->Entries()->Entries()) {
          if (!control->Temporary()) bar->Entries()->Append(control->CloneLasting());
        }
      }
    }
    bars_.push_back(bar);
  }
}

host::CommandBarPtr StandInCommandBars::Item(const std::string& name) const {
  for (const auto& bar : bars_) {
    // Names compare case-insensitively, so "standard" finds "Standard".
    if (TextEquals(bar->Name(), name)) return bar;
  }
  RaiseInvalid("There is no command bar \"" + name + "\".");
  return nullptr;
}

std::string StandInCommandBars::Describe(const std::string& name) const {
  std::string out;
  // Gives "" when no bar has that name, as for a missing bar. Otherwise, for example, "Standard:\n
  // [Send]\n".
  for (const auto& bar : bars_) {
    if (!TextEquals(bar->Name(), name)) continue;
    out += bar->Name() + ":\n";
    for (const auto& control : bar->Entries()->Entries()) control->Describe(out, 1);
  }
  return out;
}

}  // namespace kov::outlook
