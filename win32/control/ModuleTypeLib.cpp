/*
 * Finds this module's file path and loads the type library embedded in it, then looks up one
 * type's information by GUID. ModuleTypeInfo releases the library after the lookup, leaving the
 * caller only the ITypeInfo.
 */
#include "win32/control/ModuleTypeLib.h"

#include <windows.h>

#include <string>

#include "win32/dialogs/ThisModule.h"

namespace kov::win32 {

HRESULT LoadModuleTypeLib(ITypeLib** library) {
  if (library == nullptr) return E_POINTER;
  *library = nullptr;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return HRESULT_FROM_WIN32(GetLastError());
    // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call repeats.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Loaded as it is, not registered: registration is DllRegisterServer's, with its own entries.
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT ModuleTypeInfo(REFGUID id, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  ITypeLib* library = nullptr;
  const HRESULT loaded = LoadModuleTypeLib(&library);
  if (FAILED(loaded)) return loaded;
  const HRESULT found = library->GetTypeInfoOfGuid(id, info);
  library->Release();
  return found;
}

}  // namespace kov::win32
