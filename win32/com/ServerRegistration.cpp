/*
 * Writes and removes the registry entries of the in-process server: its classes, the type library
 * with its two typed interfaces, and the mail client's add-in key. RegistrationEntries lists every
 * value in the order RegisterServer writes it; on the first failure RegisterServer rolls back
 * through UnregisterServer. OwnedKeys lists each key after its own subkeys, so deletion runs from
 * the leaves up. UnregisterServer leaves the keys both bitness builds share in place while the
 * other bitness's file entry still exists.
 */
#include "win32/com/ServerRegistration.h"

#include <windows.h>

#include <ocidl.h>
#include <ole2.h>

#include <cstdio>

#include "base/Text.h"
// Last, after the system's interfaces: the library's id is defined here, where the registry
// entries are made of it.
#include <initguid.h>

#include "Kovelin_h.h"

namespace kov::win32 {
namespace {

// The class id is already held as registry-form text, so it is appended as it stands.
std::string ClassKey(const ServerClass& c) { return std::string("CLSID\\") + c.clsid; }

// A class id or interface id in registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GuidText(const GUID& id) {
  // The formatted id is 38 characters (two braces, 32 hex digits, four dashes) plus the
  // terminator, so 40 bytes always suffice.
  char text[40];
  // Uppercase hex, zero-padded per field, as COM writes ids in the registry.
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// The type library's entries: the library by version and platform, the classes it describes and
// their default interfaces, which the standard automation marshaller carries across apartments.
struct TypedClass {
  const char* progId;
  const char* interfaceName;
  GUID interfaceId;
};
// Only these classes get TypeLib and Version under their class key, and an Interface entry for
// their default interface.
const TypedClass kTypedClasses[] = {
    {"Kovelin.BrastowTabs", "_BrastowTabs", __uuidof(_BrastowTabs)},
    {"Kovelin.BrastowOptions", "_BrastowOptions", __uuidof(_BrastowOptions)},
};
// Named as each typed interface's proxy/stub class, so the interfaces are marshalled from the type
// library rather than by a proxy DLL of their own.
constexpr const char* kAutomationMarshaller = "{00020424-0000-0000-C000-000000000046}";

const TypedClass* TypedClassOf(const ServerClass& c) {
  for (const TypedClass& typed : kTypedClasses) {
    if (std::string(typed.progId) == c.progId) return &typed;
  }
  return nullptr;
}

std::string TypeLibKey() { return "TypeLib\\" + GuidText(LIBID_Kovelin); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\" + kTypeLibVersion; }
// The module's own bitness: a 32-bit and a 64-bit build register side by side.
std::string TypeLibFileKey() {
  // For a 64-bit build this gives "TypeLib\{lib}\<version>\0\win64"; a 32-bit build writes
  // "...\0\win32" beside it.
  return TypeLibVersionKey() + (sizeof(void*) == 8 ? "\\0\\win64" : "\\0\\win32");
}
std::string OtherBitnessFileKey() {
  return TypeLibVersionKey() + (sizeof(void*) == 8 ? "\\0\\win32" : "\\0\\win64");
}
// The library's and the interfaces' keys, but for the module's own file entry, serve both
// bitnesses alike: they go with the last build unregistered.
bool SharedByBitnesses(const std::string& key) {
  const std::string library = TypeLibKey();
  return key.rfind("Interface\\", 0) == 0 ||
         (key.rfind(library, 0) == 0 && key != TypeLibFileKey());
}
std::string InterfaceKey(const TypedClass& typed) {
  return "Interface\\" + GuidText(typed.interfaceId);
}

std::string AddinEntryKey() { return std::string(kAddinKey) + "\\Kovelin.dsrBrastow"; }

// A string entry; its numeric field stays 0 and is only read for DWORD entries.
RegistryEntry Text(os::RegKey root, std::string key, std::string name, std::string text) {
  return {root, std::move(key), std::move(name), os::kRegSz, std::move(text), 0};
}

}  // namespace

std::vector<RegistryEntry> RegistrationEntries(const std::string& modulePath) {
  std::vector<RegistryEntry> entries;
  const std::string library = GuidText(LIBID_Kovelin);
  entries.push_back(Text(os::kHKeyClassesRoot, TypeLibVersionKey(), "", "Kovelin Organizer"));
  entries.push_back(Text(os::kHKeyClassesRoot, TypeLibFileKey(), "", modulePath));
  entries.push_back(Text(os::kHKeyClassesRoot, TypeLibVersionKey() + "\\FLAGS", "", "0"));
  // The directory part keeps its trailing separator: "C:\x\Kovelin.dll" gives "C:\x\". A path with
  // no separator gives npos + 1, which is 0, so the value is empty.
  entries.push_back(Text(os::kHKeyClassesRoot, TypeLibVersionKey() + "\\HELPDIR", "",
                         modulePath.substr(0, modulePath.find_last_of("\\/") + 1)));
  for (const TypedClass& typed : kTypedClasses) {
    const std::string key = InterfaceKey(typed);
    entries.push_back(Text(os::kHKeyClassesRoot, key, "", typed.interfaceName));
    entries.push_back(
        Text(os::kHKeyClassesRoot, key + "\\ProxyStubClsid32", "", kAutomationMarshaller));
    entries.push_back(
        Text(os::kHKeyClassesRoot, key + "\\ProxyStubClsid", "", kAutomationMarshaller));
    entries.push_back(Text(os::kHKeyClassesRoot, key + "\\TypeLib", "", library));
    entries.push_back(Text(os::kHKeyClassesRoot, key + "\\TypeLib", "Version", kTypeLibVersion));
  }
  for (const ServerClass& c : kServerClasses) {
    // The ProgID key's default value is the ProgID itself; its CLSID subkey links it to the class.
    entries.push_back(Text(os::kHKeyClassesRoot, c.progId, "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, std::string(c.progId) + "\\CLSID", "", c.clsid));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c), "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\ProgID", "", c.progId));
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\InprocServer32", "", modulePath));
    // Apartment: the objects are created and called on the client's single-threaded apartment.
    entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\InprocServer32", "ThreadingModel",
                           "Apartment"));
    if (TypedClassOf(c) != nullptr) {
      entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\TypeLib", "", library));
      entries.push_back(Text(os::kHKeyClassesRoot, ClassKey(c) + "\\Version", "", kTypeLibVersion));
    }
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
    if (TypedClassOf(c) != nullptr) {
      keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c) + "\\TypeLib");
      keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c) + "\\Version");
    }
    keys.emplace_back(os::kHKeyClassesRoot, ClassKey(c));
  }
  for (const TypedClass& typed : kTypedClasses) {
    const std::string key = InterfaceKey(typed);
    keys.emplace_back(os::kHKeyClassesRoot, key + "\\ProxyStubClsid32");
    keys.emplace_back(os::kHKeyClassesRoot, key + "\\ProxyStubClsid");
    keys.emplace_back(os::kHKeyClassesRoot, key + "\\TypeLib");
    keys.emplace_back(os::kHKeyClassesRoot, key);
  }
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibFileKey());
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibVersionKey() + "\\0");
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibVersionKey() + "\\FLAGS");
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibVersionKey() + "\\HELPDIR");
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibVersionKey());
  keys.emplace_back(os::kHKeyClassesRoot, TypeLibKey());
  keys.emplace_back(os::kHKeyCurrentUser, AddinEntryKey());
  return keys;
}

// Entries are written in list order, and CreateKey opens or creates each key path.
int32_t RegisterServer(os::RegistryApi& registry, const std::string& modulePath) {
  for (const RegistryEntry& entry : RegistrationEntries(modulePath)) {
    os::RegKey key = 0;
    int32_t status = registry.CreateKey(entry.root, entry.key, os::kKeyAllAccess, &key);
    if (status == os::kErrorSuccess) {
      if (entry.type == os::kRegDword) {
        // A DWORD is stored little-endian: 3 becomes {3, 0, 0, 0}.
        const uint8_t bytes[4] = {
            static_cast<uint8_t>(entry.number), static_cast<uint8_t>(entry.number >> 8),
            static_cast<uint8_t>(entry.number >> 16), static_cast<uint8_t>(entry.number >> 24)};
        status = registry.SetValue(key, entry.valueName, entry.type, bytes, 4);
      } else {
        // REG_SZ data carries its terminating NUL, and the size passed counts it.
        const std::string data = ToAnsi(entry.text) + '\0';
        status = registry.SetValue(key, entry.valueName, entry.type,
                                   reinterpret_cast<const uint8_t*>(data.data()),
                                   static_cast<uint32_t>(data.size()));
      }
      // The key is closed whether or not SetValue succeeded; a failed CreateKey leaves nothing
      // open.
      registry.CloseKey(key);
    }
    if (status != os::kErrorSuccess) {
      // Half a registration makes the client fail in ways no one can trace; leave none.
      UnregisterServer(registry);
      // The first failing status is returned; the rollback's own result is not reported.
      return status;
    }
  }
  return os::kErrorSuccess;
}

int32_t UnregisterServer(os::RegistryApi& registry) {
  // Holds the first real error. Later keys are still deleted, so one failure does not leave the
  // rest behind.
  int32_t result = os::kErrorSuccess;
  os::RegKey other = 0;
  // Opened only to test whether the other bitness's build is registered; the handle is closed at
  // once.
  const bool otherBitness = registry.OpenKey(os::kHKeyClassesRoot, OtherBitnessFileKey(),
                                             os::kKeyQueryValue, &other) == os::kErrorSuccess;
  if (otherBitness) registry.CloseKey(other);
  for (const auto& [root, key] : OwnedKeys()) {
    // While the other build is registered, the library and interface keys stay for it, and only
    // this build's own keys go.
    if (otherBitness && root == os::kHKeyClassesRoot && SharedByBitnesses(key)) continue;
    const int32_t status = registry.DeleteSubKey(root, key);
    // A key that is already gone counts as success, so unregistering twice, or after a partial
    // registration, does not fail.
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
    // Both counts start at 1, so a failed QueryInfoKey reads as not empty and the key is kept.
    uint32_t subKeys = 1;
    uint32_t values = 1;
    const bool empty =
        registry.QueryInfoKey(addins, &subKeys, nullptr, &values, nullptr) == os::kErrorSuccess &&
        subKeys == 0 && values == 0;
    registry.CloseKey(addins);
    // The result is ignored: the add-ins key left behind does not fail unregistration.
    if (empty) registry.DeleteSubKey(os::kHKeyCurrentUser, kAddinKey);
  }
  return result;
}

}  // namespace kov::win32
