#include "win32/dialogs/CommonControls.h"

#include <commctrl.h>

namespace kov::win32 {

// Every comctl32 since 4.70 has InitCommonControlsEx, Windows XP's 5.82 and 6.0 included, but its
// documentation names Windows Vista as the oldest client; so it is looked up when first needed
// rather than imported, and the module's imports stay within what XP documents.
bool RegisterCommonControls(DWORD classes) {
  HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
  if (comctl32 == nullptr) comctl32 = LoadLibraryW(L"comctl32.dll");  // kept for the process
  if (comctl32 == nullptr) return false;
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<Init>(
      reinterpret_cast<void (*)()>(GetProcAddress(comctl32, "InitCommonControlsEx")));
  // A comctl32 without it registers all its classes as it loads.
  if (init == nullptr) return true;
  INITCOMMONCONTROLSEX wanted{sizeof wanted, classes};
  return init(&wanted) != FALSE;
}

}  // namespace kov::win32
