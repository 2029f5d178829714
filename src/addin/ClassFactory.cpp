#include "addin/ClassFactory.h"

#include "addin/dsrBrastow.h"
#include "base/Text.h"
#include "core/Boundary.h"
#include "options/BrastowOptions.h"
#include "tabbar/BrastowTabs.h"

namespace kov {

host::ObjectPtr CreateKovelinObject(const std::string& progId) {
  try {
    if (TextEquals(progId, dsrBrastow::kProgId)) return std::make_shared<dsrBrastow>();
    if (TextEquals(progId, "Kovelin.BrastowOptions")) return std::make_shared<BrastowOptions>();
    if (TextEquals(progId, BrastowTabs::kProgId)) return std::make_shared<BrastowTabs>();
  } catch (...) {
    // A class that cannot be made is no object, as a failing class factory answers.
    LogAtBoundary("CreateObject " + progId);
  }
  return nullptr;
}

}  // namespace kov
