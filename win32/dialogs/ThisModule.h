// The module (Kovelin.dll, or a test program) this code is linked into: its resources hold the
// pictures, and its dialogs and windows are registered to it.
#pragma once

#include <windows.h>

namespace kov::win32 {

inline HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace kov::win32
