// COM classes registered inside the test process by ProgID (a class object plus the ProgID's
// class-id key), so that the add-in creates them as it would installed ones; taken out again
// when this goes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/host/Dispatch.h"

namespace kov::wintest {

class ProcessClasses {
 public:
  ProcessClasses() = default;
  ~ProcessClasses();
  ProcessClasses(const ProcessClasses&) = delete;
  ProcessClasses& operator=(const ProcessClasses&) = delete;

  // Each creation by that ProgID answers a new object from `make`.
  void Register(const std::string& progId, const GUID& clsid,
                std::function<win32::Dispatch()> make);

 private:
  struct Registered {
    std::string progId;
    DWORD cookie = 0;
  };
  std::vector<Registered> registered_;
};

}  // namespace kov::wintest
