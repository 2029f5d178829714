// What the add-in's in-process server enters in the registry so that the mail client finds and
// loads it, and how it takes exactly that out again. Written against the registry interface, so
// that the same table drives regsvr32 and the tests that read it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/ClassFactory.h"
#include "os/RegistryApi.h"

namespace kov::win32 {

// The classes the server hands out, with their fixed class ids.
using ServerClass = KovelinClass;
inline constexpr const auto& kServerClasses = kKovelinClasses;

// The version of the controls' type library, as its IDL declares it and the registry lists it.
inline constexpr const char* kTypeLibVersion = "1.0";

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

// Deletes the owned keys; a key already gone is fine. While the other bitness's build of the
// module is registered beside this one, the type library's and interfaces' keys it shares stay. A
// key that someone else has put sub-keys under stays, and its status is returned; kErrorSuccess
// otherwise.
int32_t UnregisterServer(os::RegistryApi& registry);

}  // namespace kov::win32
