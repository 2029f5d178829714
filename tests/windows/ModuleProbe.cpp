// A library with the Windows services linked in, as the add-in's DLL has them: what it answers
// for its own module is what the add-in answers inside its host.
#include <windows.h>

#include <cstring>
#include <string>

#include "win32/Win32Services.h"

// Copies the path the module service answers (own != 0: the add-in's module; 0: the running
// program) into the buffer; returns its length, or -1 when it does not fit.
extern "C" __declspec(dllexport) int ProbeModulePath(int own, char* buffer, int size) {
  kov::win32::Win32Os os;
  kov::os::ModuleApi& modules = *os.Services().modules;
  const std::string path = modules.ModulePath(own != 0 ? modules.AddinModule() : 0);
  if (static_cast<int>(path.size()) >= size) return -1;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int>(path.size());
}

// Opens a library by the name given through the module service, and copies the path of the module
// it opened into the buffer; returns its length, 0 when nothing was opened, -1 when it does not
// fit.
extern "C" __declspec(dllexport) int ProbeOpenLibrary(const char* name, char* buffer, int size) {
  kov::win32::Win32Os os;
  kov::os::ModuleApi& modules = *os.Services().modules;
  const kov::os::LibraryHandle library = modules.OpenLibrary(name);
  if (library == 0) return 0;
  const HMODULE module = reinterpret_cast<HMODULE>(library);
  const DWORD length = GetModuleFileNameA(module, buffer, static_cast<DWORD>(size));
  FreeLibrary(module);
  return length == 0 || static_cast<int>(length) >= size ? -1 : static_cast<int>(length);
}
