// Forwarding wrappers of the registry and of the CDO session (with the safe mail item) that
// count every write and make the Nth one fail, as a full disk or a store that refuses a change
// would. Reads pass through untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ClassRegistry.h"
#include "os/OsServices.h"

namespace kov::testing {

// Shared by the wrappers: which write fails, and what was written.
struct WriteFaults {
  int failAt = 0;  // 1 for the first write; 0 fails none
  // Further writes that fail, by what they are ("delete Kovelin Organizer0"), counted as well.
  std::function<bool(const std::string& what)> refuse;
  int writes = 0;
  std::vector<std::string> failed;  // what each failed write was
  std::vector<std::string> made;    // what every write was, failed or not, in order
  // Counts one write; true when it is the one that must fail.
  bool Fail(const std::string& what);
};

class FaultyRegistry : public os::RegistryApi {
 public:
  FaultyRegistry(os::RegistryApi& inner, WriteFaults& faults) : inner_(inner), faults_(faults) {}
  int32_t CreateKey(os::RegKey parent, const std::string& subKey, uint32_t access,
                    os::RegKey* result) override;
  int32_t OpenKey(os::RegKey parent, const std::string& subKey, uint32_t access,
                  os::RegKey* result) override {
    return inner_.OpenKey(parent, subKey, access, result);
  }
  int32_t CloseKey(os::RegKey key) override { return inner_.CloseKey(key); }
  int32_t DeleteSubKey(os::RegKey parent, const std::string& subKey) override;
  int32_t DeleteValue(os::RegKey key, const std::string& valueName) override;
  int32_t QueryValue(os::RegKey key, const std::string& valueName, uint32_t* type, uint8_t* data,
                     uint32_t* size) override {
    return inner_.QueryValue(key, valueName, type, data, size);
  }
  int32_t SetValue(os::RegKey key, const std::string& valueName, uint32_t type, const uint8_t* data,
                   uint32_t size) override;
  int32_t EnumKey(os::RegKey key, uint32_t index, char* name, uint32_t* nameChars) override {
    return inner_.EnumKey(key, index, name, nameChars);
  }
  int32_t EnumValue(os::RegKey key, uint32_t index, char* name, uint32_t* nameChars) override {
    return inner_.EnumValue(key, index, name, nameChars);
  }
  int32_t QueryInfoKey(os::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                       uint32_t* values, uint32_t* maxValueNameChars) override {
    return inner_.QueryInfoKey(key, subKeys, maxSubKeyChars, values, maxValueNameChars);
  }

 private:
  os::RegistryApi& inner_;
  WriteFaults& faults_;
};

// Registers "Mapi.session" and "Redemption.SafeMailItem" in `classes` as wrappers of the objects
// `inner` makes: adding, deleting and saving a hidden message and setting its body are writes.
void InstallCdoFaults(host::ClassRegistry& classes, const host::ClassRegistry& inner,
                      WriteFaults& faults);

}  // namespace kov::testing
