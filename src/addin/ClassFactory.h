// The add-in's classes by ProgID, as its module's class factory hands them out.
#pragma once

#include <string>

#include "host/ComObject.h"

namespace kov {

// A new object of "Kovelin.dsrBrastow" or "Kovelin.BrastowOptions"; null for any other ProgID.
host::ObjectPtr CreateKovelinObject(const std::string& progId);

// One class the module registers: its ProgID and its fixed class id in registry form.
struct KovelinClass {
  const char* progId;
  const char* clsid;
};

inline constexpr KovelinClass kKovelinClasses[] = {
    {"Kovelin.dsrBrastow", "{8D4B06C2-7AA5-478C-A0A0-1ADB49A8BDA9}"},
    {"Kovelin.BrastowTabs", "{17EA5145-A19B-4481-9E30-186E5714B856}"},
    {"Kovelin.BrastowOptions", "{380E2030-289D-4EAF-A549-47AF61F1B8F7}"},
};

}  // namespace kov
