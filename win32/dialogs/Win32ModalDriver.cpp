#include "win32/dialogs/Win32ModalDriver.h"

#include <commdlg.h>

#include <map>
#include <string>
#include <vector>

#include "base/Text.h"
#include "forms/Form.h"
#include "forms/Menu.h"
#include "os/OsServices.h"
#include "win32/WideText.h"
#include "win32/dialogs/FormWindow.h"

namespace kov::win32 {
namespace {

// HTML Help's command for a help context, as a message box's Help button asks for it.
constexpr UINT kHhHelpContext = 0x0F;

// The help file of the message box that is up; MessageBoxIndirect's callback has no room for it.
thread_local const std::string* tHelpFile = nullptr;

void CALLBACK OpenHelpTopic(LPHELPINFO info) {
  if (tHelpFile == nullptr || info == nullptr) return;
  try {
    os::Os().htmlHelp->Call(0, ToAnsi(*tHelpFile), kHhHelpContext,
                            static_cast<std::uintptr_t>(info->dwContextId));
  } catch (...) {
    // No help to show: the box stays as it is.
  }
}

// "Settings (*.cfg)|*.cfg" as the common dialogs take it: pairs ended by NULs, two at the end. A
// bare pattern ("*.cfg") is its own description.
std::wstring FilterPairs(const std::string& filter) {
  std::wstring pairs = ToWide(
      filter.find('|') == std::string::npos && !filter.empty() ? filter + "|" + filter : filter);
  for (wchar_t& c : pairs) {
    if (c == L'|') c = L'\0';
  }
  pairs.push_back(L'\0');
  pairs.push_back(L'\0');
  return pairs;
}

thread_local int tModalDepth = 0;

// One more modal loop on this thread while it lives.
struct ModalLevel {
  ModalLevel() { ++tModalDepth; }
  ~ModalLevel() { --tModalDepth; }
  ModalLevel(const ModalLevel&) = delete;
  ModalLevel& operator=(const ModalLevel&) = delete;
};

// The visible items of a menu into a pop-up menu, each item's command id mapped to it.
HMENU BuildMenu(forms::Menu& menu, std::map<UINT, forms::Menu*>& commands) {
  HMENU popup = CreatePopupMenu();
  for (const auto& item : menu.Items()) {
    if (!item->Visible) continue;
    if (item->Caption == "-") {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!item->Enabled) flags |= MF_GRAYED;
    if (item->Checked) flags |= MF_CHECKED;
    const std::wstring caption = ToWide(item->Caption);
    if (!item->Items().empty()) {
      HMENU sub = BuildMenu(*item, commands);
      AppendMenuW(popup, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
    } else {
      const UINT id = static_cast<UINT>(commands.size()) + 1;
      commands[id] = item.get();
      AppendMenuW(popup, flags, id, caption.c_str());
    }
  }
  return popup;
}

}  // namespace

Win32ModalDriver::Win32ModalDriver(std::function<HWND()> owner, const PictureSource* pictures)
    : owner_(std::move(owner)), pictures_(pictures) {}

int Win32ModalDriver::ModalDepth() { return tModalDepth; }

HWND Win32ModalDriver::Owner() const {
  if (!open_.empty() && IsWindow(open_.back())) return open_.back();
  HWND owner = owner_ ? owner_() : nullptr;
  // A modal window of the client is up over its explorer (a folder's Properties, whose page
  // opened this): that window owns ours and is disabled while ours is up, or the person could
  // close it under our feet.
  const HWND active = GetActiveWindow();
  if (owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner) == FALSE && active != nullptr &&
      active != owner && IsWindowEnabled(active) != FALSE) {
    owner = active;
  }
  if (owner == nullptr || !IsWindow(owner)) owner = active;
  return owner;
}

void Win32ModalDriver::ShowModal(forms::Form& form) {
  const HWND owner = Owner();
  FormWindow window(form, owner, pictures_);
  if (window.Handle() == nullptr) {
    // No window could be made (no desktop): as a person closing it unseen.
    form.CloseByFrame();
    if (form.IsShown()) form.Unload();
    return;
  }
  const bool disableOwner = owner != nullptr && IsWindowEnabled(owner) != FALSE;
  if (disableOwner) EnableWindow(owner, FALSE);
  open_.push_back(window.Handle());
  const ModalLevel level;
  struct Closed {
    std::vector<HWND>& open;
    ~Closed() { open.pop_back(); }
  } closed{open_};
  ShowWindow(window.Handle(), SW_SHOW);
  SetForegroundWindow(window.Handle());
  MSG message;
  while (form.IsShown()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The client is quitting: the dialog goes as if closed by its frame, and the client's own
      // loop still sees the quit.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      try {
        form.CloseByFrame();
      } catch (...) {
      }
      if (form.IsShown()) form.Unload();
      break;
    }
    if (IsDialogMessageW(window.Handle(), &message) == FALSE) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // The owner comes back before the dialog goes, so that it, not another program, is activated.
  if (disableOwner) EnableWindow(owner, TRUE);
}

int32_t Win32ModalDriver::MessageBox(const forms::MessageBoxRequest& request) {
  const std::wstring text = ToWide(request.text);
  const std::wstring title = ToWide(request.title);
  MSGBOXPARAMSW box{};
  box.cbSize = sizeof box;
  box.hwndOwner = Owner();
  // VB's button, icon, default-button and help flags are the system's own numbers.
  box.dwStyle =
      static_cast<DWORD>(request.style) & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK | MB_HELP);
  if (box.hwndOwner == nullptr) box.dwStyle |= MB_TASKMODAL;
  box.lpszText = text.c_str();
  box.lpszCaption = title.c_str();
  box.dwContextHelpId = static_cast<DWORD_PTR>(request.helpContext);
  box.lpfnMsgBoxCallback = &OpenHelpTopic;
  const std::string* previous = tHelpFile;
  tHelpFile = &request.helpFile;
  int answer = 0;
  {
    const ModalLevel level;
    answer = MessageBoxIndirectW(&box);
  }
  tHelpFile = previous;
  // No box could be shown (no desktop): the answer of a box closed unseen.
  if (answer == 0) return (request.style & 7) == forms::vbOKOnly ? forms::vbOK : forms::vbCancel;
  return answer;
}

std::optional<std::string> Win32ModalDriver::FileDialog(const forms::FileDialogRequest& request) {
  const std::wstring filter = FilterPairs(request.filter);
  const std::wstring title = ToWide(request.title);
  const std::wstring initialDir = ToWide(request.initialDir);
  const std::wstring defaultExt = ToWide(request.defaultExt);
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring start = ToWide(request.fileName);
  start.copy(file.data(), std::min(start.size(), file.size() - 1));
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Owner();
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  // The cdlOFN flags are the system's OFN flags.
  dialog.Flags = static_cast<DWORD>(request.flags) | OFN_EXPLORER;
  BOOL chosen = FALSE;
  {
    const ModalLevel level;
    chosen = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  }
  if (chosen == FALSE) return std::nullopt;
  return ToUtf8(file.data(), wcsnlen(file.data(), file.size()));
}

void Win32ModalDriver::PopupMenu(forms::Menu& menu) {
  std::map<UINT, forms::Menu*> commands;
  HMENU popup = BuildMenu(menu, commands);
  HWND owner = Owner();
  // A menu is tracked for a window of this thread; without one a hidden window stands in.
  HWND standIn = nullptr;
  if (owner == nullptr) {
    standIn = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, nullptr, nullptr);
    owner = standIn;
  }
  POINT at{};
  GetCursorPos(&at);
  SetForegroundWindow(owner);
  const UINT picked = static_cast<UINT>(TrackPopupMenuEx(
      popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
  // As the system asks, so that a second menu opens at once.
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(popup);
  if (standIn != nullptr) DestroyWindow(standIn);
  const auto item = commands.find(picked);
  if (item == commands.end()) return;
  try {
    item->second->Pick();
  } catch (...) {
    // An item the add-in disabled meanwhile: nothing picked.
  }
}

}  // namespace kov::win32
