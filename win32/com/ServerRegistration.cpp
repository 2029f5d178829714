#include "win32/com/ServerRegistration.h"

#include "base/Text.h"

namespace kov::win32 {
namespace {

std::string ClassKey(const ServerClass& c) { return std::string("CLSID\\") + c.clsid; }

std::string AddinEntryKey() { return std::string(kAddinKey) + "\\Kovelin.dsrBrastow"; }

RegistryEntry Text(os::RegKey root, std::string key, std::string name, std::string text) {
  return {root, std::move(key), std::move(name), os::kRegSz, std::move(text), 0};
}

}  // namespace

std::vector<RegistryEntry> RegistrationEntries(const std::string& modulePath) {
  std::vector<RegistryEntry> entries;
  for (const ServerClass& c : kServerClasses) {
    entries.push_back(Text(os::kHKeyClassesRoot, c.progId, "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, std::string(c.progId) + "\\CLSID", "", c.clsid));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c), "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\ProgID", "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\InprocServer32", "", modulePath));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\InprocServer32", "ThreadingModel",
                           "Apartment"));
  }
  entries.push_back(
      Text(os::kHKeyCurrentUser, AddinEntryKey(), "FriendlyName", "Kovelin Organizer"));
  entries.push_back(
      Text(os::kHKeyCurrentUser, AddinEntryKey(), "Description", "Kovelin Organizer"));
  // 3: load at start-up, and loaded now.
  entries.push_back({os::kHKeyCurrentUser, AddinEntryKey(), "LoadBehavior", os::kRegDword, "", 3});
  return entries;
}

std::vector<std::pair<os::RegKey, std::string>> OwnedKeys() {
  std::vector<std::pair<os::RegKey, std::string>> keys;
  for (const ServerClass& c : kServerClasses) {
    keys.emplace_back(os::kHKeyClassesRoot, std::string(c.progId) + "\\CLSID");
    keys.emplace_back(os::kHKeyClassesRoot, c.progId);
    keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c) + "\\InprocServer32");
    keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c) + "\\ProgID");
    keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c));
  }
  keys.emplace_back(os::kHKeyCurrentUser, AddinEntryKey());
  return keys;
}

int32_t RegisterServer(os::RegistryApi& registry, const std::string& modulePath) {
  for (const RegistryEntry& entry : RegistrationEntries(modulePath)) {
    os::RegKey key = 0;
    int32_t status = registry.CreateKey(entry.root, entry.key, os::kKeyAllAccess, &key);
    if (status == os::kErrorSuccess) {
      if (entry.type == os::kRegDword) {
        const uint8_t bytes[4] = {
            static_cast<uint8_t>(entry.number), static_cast<uint8_t>(entry.number >> 8),
            static_cast<uint8_t>(entry.number >> 16), static_cast<uint8_t>(entry.number >> 24)};
        status = registry.SetValue(key, entry.valueName, entry.type, bytes, 4);
      } else {
        const std::string data = ToAnsi(entry.text) + '\0';
        status = registry.SetValue(key, entry.valueName, entry.type,
                                   reinterpret_cast<const uint8_t*>(data.data()),
                                   static_cast<uint32_t>(data.size()));
      }
      registry.CloseKey(key);
    }
    if (status != os::kErrorSuccess) {
      // Half a registration makes the client fail in ways no one can trace; leave none.
      UnregisterServer(registry);
      return status;
    }
  }
  return os::kErrorSuccess;
}

int32_t UnregisterServer(os::RegistryApi& registry) {
  int32_t result = os::kErrorSuccess;
  for (const auto& [root, key] : OwnedKeys()) {
    const int32_t status = registry.DeleteSubKey(root, key);
    if (status != os::kErrorSuccess && status != os::kErrorFileNotFound &&
        result == os::kErrorSuccess) {
      result = status;
    }
  }
  // Registering in a fresh profile created the client's add-ins key; it goes too when nothing is
  // left in it. A key holding anything (another add-in, a value) is not ours to remove.
  os::RegKey addins = 0;
  if (registry.OpenKey(os::kHKeyCurrentUser, kAddinKey, os::kKeyQueryValue, &addins) ==
      os::kErrorSuccess) {
    uint32_t subKeys = 1;
    uint32_t values = 1;
    const bool empty =
        registry.QueryInfoKey(addins, &subKeys, nullptr, &values, nullptr) == os::kErrorSuccess &&
        subKeys == 0 && values == 0;
    registry.CloseKey(addins);
    if (empty) registry.DeleteSubKey(os::kHKeyCurrentUser, kAddinKey);
  }
  return result;
}

}  // namespace kov::win32
