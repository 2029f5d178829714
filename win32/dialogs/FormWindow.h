// A form of the toolkit as a real dialog window: the standard Windows controls placed at the
// form's layout (dialog units, the dialog font), kept in step with the toolkit's controls both
// ways. A person's click, typing or pick raises the same toolkit event a script's does; after
// every event, and on a timer while the add-in works inside a handler, the window is redrawn from
// the toolkit's state, which stays the only truth.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "win32/WideText.h"

namespace kov::forms {
class Control;
class Form;
}  // namespace kov::forms

namespace kov::win32 {

class PictureSource;

class FormWindow {
 public:
  // How the window sits: a dialog of its own with a caption and a frame, or a page inside
  // another window (a property page in a Properties dialog), whose keys pass through it to the
  // dialog around it.
  enum class Frame { TopLevel, Child };

  // Creates the window (hidden). A top-level window is owned by `owner`, which may be null; a
  // child window sits at the top left of `owner`, which it needs.
  FormWindow(forms::Form& form, HWND owner, const PictureSource* pictures,
             Frame frame = Frame::TopLevel);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND Handle() const { return dialog_; }
  // Brings the window up to date with the toolkit's controls.
  void Refresh();

  // The control ids the windows get: the first control's, then one more for each.
  static constexpr int kFirstControlId = 1000;
  // The window property that holds, as an atom of the process, the form's name for the control
  // the window shows ("txtCaption", "chkTabEnabled(0)"): the name tools that drive the dialog
  // (accessibility aids, tests) find a control by, whatever its caption or language.
  static constexpr const wchar_t* kControlNameProperty = L"Kovelin.ControlName";
  // The form's name of the control a window of a FormWindow shows; empty for any other window.
  static std::string ControlName(HWND window) {
    const auto atom =
        static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(window, kControlNameProperty)));
    wchar_t name[256] = {};
    const UINT length = atom != 0 ? GetAtomNameW(atom, name, 256) : 0;
    return ToUtf8(name, length);
  }

 private:
  struct Bound;

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void CreateControl(forms::Control& control, HWND parent);
  void SetToolTip(Bound& bound, const std::string& text);
  Bound* ById(int id);
  // Runs a person's action on the toolkit, then redraws; nothing it raises leaves the window.
  template <typename Action>
  void Act(Action&& action);
  void OnCommand(int id, int code);
  LRESULT OnNotify(const NMHDR& header);
  void RefreshControl(Bound& bound);

  // A child shows a form no one shows modally: it follows the toolkit's state whether or not
  // the form counts as shown, and stays up when a handler ends.
  bool Follows() const;

  forms::Form& form_;
  const PictureSource* pictures_;
  Frame frame_;
  HWND dialog_ = nullptr;
  // The dialog the form's pages sit in, a child of dialog_; null without pages.
  HWND page_ = nullptr;
  HWND toolTips_ = nullptr;
  HFONT font_ = nullptr;
  // True while the window is written from the toolkit: the notifications that causes are not a
  // person's actions.
  bool refreshing_ = false;
  std::vector<std::unique_ptr<Bound>> bound_;
};

}  // namespace kov::win32
