/*
 * Serves COM classes from registry entries under HKEY_CLASSES_ROOT. RegisterComServer writes a
 * ProgID's module path and the links between ProgID and class id. The two fallbacks
 * InstallComServerLoader gives the class registry read them back. A ProgID fallback loads the
 * module, attaches it to the host's services once and returns a factory that asks the module for
 * the object.
 */
#include "windows/ComServerLoader.h"

#include <algorithm>
#include <set>

#include "base/Text.h"
#include "os/OsServices.h"

namespace kov::substitute {
namespace {

std::string ServerKey(const std::string& progId) { return ToAnsi(progId) + "\\InprocServer32"; }

// A key's default text; "" when the key or the value is not there.
std::string DefaultText(const std::string& keyPath) {
  os::RegistryApi& registry = *os::Os().registry;
  os::RegKey key = 0;
  if (registry.OpenKey(os::kHKeyClassesRoot, keyPath, os::kKeyQueryValue, &key) !=
      os::kErrorSuccess) {
    return "";
  }
  uint32_t type = 0;
  uint32_t size = 0;
  std::string text;
  // The first query asks only for the size. The value is then read into a buffer of that size and
  // cut at its first NUL, since the stored text carries its terminator.
  if (registry.QueryValue(key, "", &type, nullptr, &size) == os::kErrorSuccess && size > 0) {
    std::string data(size, '\0');
    if (registry.QueryValue(key, "", &type, reinterpret_cast<uint8_t*>(data.data()), &size) ==
        os::kErrorSuccess) {
      data.resize(std::min<size_t>(size, data.size()));
      text = FromAnsi(data.substr(0, data.find('\0')));
    }
  }
  registry.CloseKey(key);
  return text;
}

std::string ModulePathOf(const std::string& progId) { return DefaultText(ServerKey(progId)); }

void SetDefaultText(const std::string& keyPath, const std::string& text) {
  os::RegistryApi& registry = *os::Os().registry;
  os::RegKey key = 0;
  if (registry.CreateKey(os::kHKeyClassesRoot, keyPath, os::kKeyAllAccess, &key) !=
      os::kErrorSuccess) {
    return;
  }
  // The NUL is written and counted in the size, matching what DefaultText strips.
  const std::string data = ToAnsi(text) + '\0';
  registry.SetValue(key, "", os::kRegSz, reinterpret_cast<const uint8_t*>(data.data()),
                    static_cast<uint32_t>(data.size()));
  registry.CloseKey(key);
}

}  // namespace

void InstallComServerLoader(host::ClassRegistry& classes, const host::ComServerHost& services) {
  classes.SetClassIdFallback(
      [](const std::string& classId) { return DefaultText("CLSID\\" + classId + "\\ProgID"); });
  classes.SetFallback([services](const std::string& progId) -> host::ClassRegistry::Factory {
    const std::string path = ModulePathOf(progId);
    if (path.empty()) return nullptr;
    os::ModuleApi& modules = *os::Os().modules;
    const os::LibraryHandle library = modules.OpenLibrary(path);
    if (library == 0) return nullptr;
    auto attach = reinterpret_cast<host::ComServerAttachFn>(
        modules.FindSymbol(library, host::kComServerAttach));
    auto create = reinterpret_cast<host::ComServerCreateObjectFn>(
        modules.FindSymbol(library, host::kComServerCreateObject));
    if (attach == nullptr || create == nullptr) return nullptr;
    // Attach runs only the first time a library handle is seen, shared by every ProgID served from
    // that module; a nonzero result gives no factory.
    static std::set<os::LibraryHandle> attached;
    if (attached.insert(library).second && attach(&services) != 0) return nullptr;
    // Each call of the factory asks the module for a new object for this ProgID; the pointer stays
    // empty if create sets nothing.
    return [create, progId] {
      std::shared_ptr<host::ComObject> object;
      create(progId.c_str(), &object);
      return object;
    };
  });
}

void RegisterComServer(const std::string& progId, const std::string& classId,
                       const std::string& modulePath) {
  SetDefaultText(ServerKey(progId), modulePath);
  SetDefaultText(ToAnsi(progId) + "\\CLSID", classId);
  SetDefaultText("CLSID\\" + classId + "\\ProgID", progId);
  SetDefaultText("CLSID\\" + classId + "\\InprocServer32", modulePath);
}

}  // namespace kov::substitute
