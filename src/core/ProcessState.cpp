/*
 * The current state lives in a function-local static pointer that is null until something installs
 * a state. Each ScopedProcessState saves the pointer it replaces and puts it back, so nested
 * installs unwind in reverse order.
 */
#include "core/ProcessState.h"

#include <stdexcept>

namespace kov {
namespace {

ProcessState*& CurrentState() {
  static ProcessState* current = nullptr;
  return current;
}

}  // namespace

ProcessState& G() {
  ProcessState* state = CurrentState();
  // Callers that must cope with no state use CurrentProcessState instead.
  if (state == nullptr) throw std::logic_error("no process state is installed");
  return *state;
}

ProcessState* CurrentProcessState() { return CurrentState(); }

ScopedProcessState::ScopedProcessState(ProcessState& state) : previous_(CurrentState()) {
  CurrentState() = &state;
}

ScopedProcessState::~ScopedProcessState() { CurrentState() = previous_; }

}  // namespace kov
