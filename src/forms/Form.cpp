/*
 * Runs a form's modal life and answers a driver's questions about it. ShowModal loads the form and
 * holds a window handle and the shown flag while the current ModalDriver acts; a handler must call
 * Unload before the driver returns. Lookups and Describe walk the form's own controls in creation
 * order, then each embedded page's controls in embedding order.
 */
#include "forms/Form.h"

#include "base/Text.h"
#include "forms/Controls.h"
#include "forms/ModalDriver.h"
#include "os/OsServices.h"

namespace kov::forms {

Form::Form(std::string caption) : Caption(std::move(caption)) {}

Form::~Form() {
  if (hwnd_ != 0) {
    // A destructor must not throw, so a failure to give the handle back is dropped.
    try {
      os::Os().windows->DestroyHandle(hwnd_);
    } catch (...) {
      // No window services left: nothing to give back.
    }
  }
}

void Form::ShowModal() {
  Form_Load();
  hwnd_ = os::Os().windows->CreateHandle();
  shown_ = true;
  // Release gives the handle back and clears the shown flag however the driver leaves, exceptions
  // included. Its destructor runs after the shown_ check below, so that check still sees what the
  // handlers did.
  struct Release {
    Form& form;
    ~Release() {
      form.shown_ = false;
      os::Os().windows->DestroyHandle(form.hwnd_);
      form.hwnd_ = 0;
    }
  } release{*this};
  CurrentModalDriver().ShowModal(*this);
  if (shown_) throw FormError("\"" + Caption + "\" was left open");
}

void Form::Unload() { shown_ = false; }

void Form::CloseByFrame() {
  Form_QueryUnload();
  Unload();
}

void Form::PressEnter() {
  for (Control* control : controls_) {
    auto* button = dynamic_cast<Button*>(control);
    // Only the form's own controls are searched, not embedded pages. The first default button in
    // creation order wins, and PerformClick throws when that button is disabled or hidden.
    if (button != nullptr && button->Default) return button->PerformClick();
  }
  throw FormError("\"" + Caption + "\" has no default button");
}

void Form::PressEscape() {
  for (Control* control : controls_) {
    auto* button = dynamic_cast<Button*>(control);
    if (button != nullptr && button->Cancel) return button->PerformClick();
  }
  throw FormError("\"" + Caption + "\" has no cancel button");
}

std::string Form::Describe() const {
  std::string out = Caption + "\n";
  for (const Control* control : controls_) {
    if (control->Visible) control->Describe(out);
  }
  for (const Form* page : pages_) {
    for (const Control* control : page->controls_) {
      if (control->Visible) control->Describe(out);
    }
  }
  return out;
}

void Form::EmbedPage(Form* page) {
  // Null and the form itself are ignored; embedding a page twice lists it twice, and RemovePage
  // takes out every entry of it.
  if (page != nullptr && page != this) pages_.push_back(page);
}

void Form::RemovePage(Form* page) { std::erase(pages_, page); }

Control* Form::FindControl(const std::string& nameOrCaption) const {
  if (Control* own = FindOwnControl(nameOrCaption)) return own;
  for (const Form* page : pages_) {
    if (Control* found = page->FindOwnControl(nameOrCaption)) return found;
  }
  return nullptr;
}

Control* Form::FindOwnControl(const std::string& nameOrCaption) const {
  // Every name is tried before any caption, so a control whose caption equals another control's
  // name loses to that control.
  for (Control* control : controls_) {
    if (control->Name() == nameOrCaption) return control;
  }
  for (Control* control : controls_) {
    if (!control->Caption.empty() &&
        (TextEquals(control->Caption, nameOrCaption) ||
         TextEquals(WithoutAccelerator(control->Caption), WithoutAccelerator(nameOrCaption)))) {
      return control;
    }
  }
  return nullptr;
}

Button* Form::FindButton(const std::string& caption) const {
  std::vector<const Form*> forms{this};
  forms.insert(forms.end(), pages_.begin(), pages_.end());
  for (const Form* form : forms) {
    for (Control* control : form->controls_) {
      auto* button = dynamic_cast<Button*>(control);
      if (button != nullptr && button->Visible &&
          TextEquals(WithoutAccelerator(button->Caption), WithoutAccelerator(caption))) {
        return button;
      }
    }
  }
  // Buttons of one caption (a control array) are told apart by name.
  for (const Form* form : forms) {
    for (Control* control : form->controls_) {
      auto* button = dynamic_cast<Button*>(control);
      if (button != nullptr && button->Visible && button->Name() == caption) return button;
    }
  }
  return nullptr;
}

}  // namespace kov::forms
