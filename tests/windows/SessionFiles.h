// What the Windows tests of Kovelin.dll share: the DLL beside the test programs and its server
// entry points, files there, the add-in's per-folder answers in the registry and the mail
// client's call log.
#pragma once

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kov::wintest {

inline std::string ProgramFolder() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::filesystem::path(std::string(path, length)).parent_path().string();
}

// Kovelin.dll loaded from the test program's folder, as the client loads it, and kept loaded: the
// add-in keeps its state for the life of the process.
class KovelinDll {
 public:
  KovelinDll() : path_(ProgramFolder() + "\\Kovelin.dll"), module_(LoadLibraryA(path_.c_str())) {}
  bool Loaded() const { return module_ != nullptr; }
  const std::string& Path() const { return path_; }
  // An exported function by name; null when there is none.
  template <typename Fn>
  Fn Entry(const char* name) const {
    return module_ == nullptr
               ? nullptr
               : reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  // DllRegisterServer, DllUnregisterServer, DllCanUnloadNow; E_NOTIMPL when missing.
  HRESULT Call(const char* entry) const {
    const auto fn = Entry<HRESULT(STDAPICALLTYPE*)()>(entry);
    return fn == nullptr ? E_NOTIMPL : fn();
  }

 private:
  std::string path_;
  HMODULE module_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value under the add-in's Folders key, or "<missing>".
inline std::string FolderSetting(const std::string& name) {
  char data[512] = {};
  DWORD size = sizeof data;
  if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Zenquor\\Kovelin Organizer\\Folders", name.c_str(),
                   RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
    return "<missing>";
  }
  return data;
}

inline bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace kov::wintest
