// The person at a real Windows desktop answers the add-in's modal windows: each form becomes a
// dialog owned by the mail client's window, message boxes and file dialogs are the system's own,
// pop-up menus are tracked at the mouse. While a dialog is up its owner is disabled and the
// thread's messages, the add-in's timers among them, keep running.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "forms/ModalDriver.h"

namespace kov::win32 {

class PictureSource;

class Win32ModalDriver : public forms::ModalDriver {
 public:
  // `owner` names the mail client's window the dialogs belong to; when it gives none, the
  // thread's active window owns them. A window opened over one of these dialogs (a message box
  // over the wizard) is owned by that dialog instead. `pictures` may be null (pictures are then
  // left empty).
  explicit Win32ModalDriver(std::function<HWND()> owner = {},
                            const PictureSource* pictures = nullptr);

  void ShowModal(forms::Form& form) override;
  int32_t MessageBox(const forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const forms::FileDialogRequest& request) override;
  void PopupMenu(forms::Menu& menu) override;

  // How many modal windows (dialogs, message boxes, file dialogs, menus) are open on the calling
  // thread, each running its own message loop.
  static int ModalDepth();

 private:
  HWND Owner() const;

  std::function<HWND()> owner_;
  const PictureSource* pictures_;
  // The dialogs up now, the innermost last.
  std::vector<HWND> open_;
};

}  // namespace kov::win32
