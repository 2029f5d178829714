// What the Windows session tests read back: files beside the test programs (where Kovelin.dll
// lies), the add-in's per-folder answers in the registry and the mail client's call log.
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
