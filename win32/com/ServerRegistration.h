// What the add-in's in-process server enters in the registry so that the mail client finds and
// loads it, and how it takes exactly that out again. Written against the registry interface, so
// that the same table drives regsvr32 and the tests that read it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/RegistryApi.h"

namespace kov::win32 {

// One class the server hands out: its ProgID and its fixed class id in registry form.
struct ServerClass {
  const char* progId;
  const char* clsid;
};

inline constexpr ServerClass kServerClasses[] = {
    {"Kovelin.dsrBrastow", "{8D4B06C2-7AA5-478C-A0A0-1ADB49A8BDA9}"},
    {"Kovelin.BrastowTabs", "{17EA5145-A19B-4481-9E30-186E5714B856}"},
    {"Kovelin.BrastowOptions", "{380E2030-289D-4EAF-A549-47AF61F1B8F7}"},
};

// Where the mail client lists the add-ins it loads for the current user.
inline constexpr const char* kAddinKey = "Software\\Microsoft\\Office\\Outlook\\Addins";

// One value the server writes; an empty value name is the key's default value. Text is UTF-8
// and is written in the system's ANSI code page.
struct RegistryEntry {
  os::RegKey root = 0;
  std::string key;
  std::string valueName;
  uint32_t type = os::kRegSz;
  std::string text;
  uint32_t number = 0;
};

// Every value registration writes, for a server whose file is `modulePath`.
std::vector<RegistryEntry> RegistrationEntries(const std::string& modulePath);

// The keys registration creates and unregistration deletes, deepest first. Shared parents
// (CLSID, the add-in list) belong to others and are never among them.
std::vector<std::pair<os::RegKey, std::string>> OwnedKeys();

// Writes every entry. On a failure, takes out what it wrote and returns the registry's status.
int32_t RegisterServer(os::RegistryApi& registry, const std::string& modulePath);

// Deletes the owned keys; a key already gone is fine. A key that someone else has put sub-keys
// under stays, and its status is returned; kErrorSuccess otherwise.
int32_t UnregisterServer(os::RegistryApi& registry);

}  // namespace kov::win32
