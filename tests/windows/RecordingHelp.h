// HTML Help as the tests see it: each call the add-in makes is kept as "FILE COMMAND CONTEXT" or
// "FILE COMMAND TOPIC", and none opens a viewer.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "os/HtmlHelpApi.h"

namespace kov::testing {

class RecordingHelp : public os::HtmlHelpApi {
 public:
  int32_t Call(int32_t, const std::string& file, uint32_t command,
               const os::HhData& data) override {
    std::string call = file + " " + std::to_string(command) + " ";
    if (const auto* context = std::get_if<std::uintptr_t>(&data)) {
      call += std::to_string(*context);
    } else if (const auto* topic = std::get_if<std::string>(&data)) {
      call += *topic;
    }
    calls.push_back(call);
    return 0;
  }
  std::vector<std::string> calls;
};

}  // namespace kov::testing
