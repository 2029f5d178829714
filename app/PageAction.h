// What the page of `kovelin-sim serve` asks for, turned into the script line that does the same,
// so that a session by hand is kept as a scenario and replays with `script`. Only what a person
// does at the window is taken; looking (show, expect), the registry, files and time are not.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kov::sim {

struct PageAction {
  // The script line, when the action was taken; else empty.
  std::string line;
  // An answer to an open window (type, list, spin, answer), which only that window takes.
  bool forWindow = false;
  // The window the answer is for.
  std::string title;
  // Why the action was refused (for an HTTP 400).
  std::string error;
};

// Reads {"command": "tab", "args": ["top", "2"]}: a command of the allowed set, its arguments
// as texts a script line can hold (no double quote, no control character, UTF-8), in the
// number the script language takes.
PageAction ReadPageAction(const nlohmann::json& action);

}  // namespace kov::sim
