#include "core/Boundary.h"

#include "base/ErrorHandler.h"
#include "core/ProcessState.h"

namespace kov {

void LogAtBoundary(const std::string& where) noexcept {
  try {
    HandleError(G().gobjLib.get(), where);
  } catch (...) {
    // No state or no log to write to: the host must still get its call back.
  }
}

}  // namespace kov
