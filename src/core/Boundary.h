// The edge between the add-in and its host. Whatever the host calls (the add-in interface, event
// sinks, the tab-bar control's and the options page's methods, timers) runs inside AtBoundary or
// a Guarded handler, so that no C++ exception, a ComError or a standard library failure alike,
// ever reaches the host: it is logged as the handler convention logs, and the call returns.
// Procedures with a handler of their own keep it; this is the last line behind them.
#pragma once

#include <string>
#include <utility>

namespace kov {

// Logs the exception being handled under `where`; never raises, even with no log object or no
// process state. Must be called inside a catch block.
void LogAtBoundary(const std::string& where) noexcept;

template <typename F>
void AtBoundary(const std::string& where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    LogAtBoundary(where);
  }
}

// A handler for an event the host raises, with the boundary around it.
template <typename F>
auto Guarded(std::string where, F handler) {
  return [where = std::move(where), handler = std::move(handler)](auto&&... args) mutable {
    AtBoundary(where, [&] { handler(std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace kov
