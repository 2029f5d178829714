/*
 * Creates objects by ProgID or class id through one process-wide registry pointer. Factories are
 * kept under lower-cased ProgIDs, and a miss goes to the fallback. A class id is first normalised
 * and turned into a ProgID, from the map or its fallback, and then takes the same ProgID path.
 * ScopedClassRegistry puts back the registry it replaced, so scopes must end in reverse order.
 */
#include "host/ClassRegistry.h"

#include <stdexcept>

#include "base/ComError.h"
#include "base/Text.h"

namespace kov::host {
namespace {

ClassRegistry*& Current() {
  // Starts null, so Classes() raises until a registry is installed.
  static ClassRegistry* current = nullptr;
  return current;
}

constexpr int32_t kCantCreateObject = 429;

// "{…}" in lower case, whether or not the text had the braces.
std::string ClassIdKey(const std::string& classId) {
  std::string key = LCase(Trim(classId));
  // Example: " ABC-1 " becomes "{abc-1}".
  if (!key.empty() && key.front() != '{') key = "{" + key + "}";
  return key;
}

ComError CantCreate() {
  return ComError(kCantCreateObject, "Kovelin", "ActiveX component can't create object");
}

}  // namespace

void ClassRegistry::Register(const std::string& progId, Factory factory) {
  factories_[LCase(progId)] = std::move(factory);
}

void ClassRegistry::Unregister(const std::string& progId) { factories_.erase(LCase(progId)); }

bool ClassRegistry::IsRegistered(const std::string& progId) const {
  return factories_.count(LCase(progId)) > 0;
}

ObjectPtr ClassRegistry::CreateObject(const std::string& progId) const {
  const auto it = factories_.find(LCase(progId));
  ObjectPtr object;
  if (it != factories_.end()) {
    object = it->second();
  } else if (fallback_) {
    // The fallback gets the ProgID as written, not lower-cased; an empty factory leaves the object
    // null.
    if (Factory factory = fallback_(progId)) object = factory();
  }
  // A factory that returns null also raises 429, as an unknown ProgID does.
  if (!object) throw CantCreate();
  return object;
}

void ClassRegistry::SetClassId(const std::string& progId, const std::string& classId) {
  progIdsByClassId_[ClassIdKey(classId)] = progId;
}

ObjectPtr ClassRegistry::CreateObjectByClassId(const std::string& classId) const {
  const std::string key = ClassIdKey(classId);
  const auto it = progIdsByClassId_.find(key);
  std::string progId = it != progIdsByClassId_.end() ? it->second : "";
  // The fallback receives the normalised "{…}" key, not the caller's text.
  if (progId.empty() && classIdFallback_) progId = classIdFallback_(key);
  if (progId.empty()) throw CantCreate();
  return CreateObject(progId);
}

ClassRegistry& Classes() {
  ClassRegistry* registry = Current();
  if (registry == nullptr) throw std::logic_error("no class registry is installed");
  return *registry;
}

void InstallClassRegistry(ClassRegistry* registry) { Current() = registry; }

ScopedClassRegistry::ScopedClassRegistry(ClassRegistry& registry) : previous_(Current()) {
  Current() = &registry;
}

ScopedClassRegistry::~ScopedClassRegistry() { Current() = previous_; }

}  // namespace kov::host
