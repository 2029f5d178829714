// The scenario script parser: any text is either accepted, every line a known command with its
// words, or refused with one "SOURCE:LINE: what" message.
#include <sstream>
#include <vector>

#include "FuzzCheck.h"
#include "ScriptRunner.h"

using kov::sim::ScriptRunner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = kov::fuzz::Text(data, size);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::ostringstream errors;
  const auto parsed = ScriptRunner::Parse(lines, errors, "fuzz.ks");
  if (!parsed) {
    kov::fuzz::Check(errors.str().rfind("fuzz.ks:", 0) == 0, "a refusal names the script and line",
                     errors.str());
    return 0;
  }
  kov::fuzz::Check(errors.str().empty(), "an accepted script reports nothing", errors.str());
  int previous = 0;
  for (const auto& line : *parsed) {
    kov::fuzz::Check(!line.words.empty(), "an accepted line has a command", line.text);
    kov::fuzz::Check(line.number > previous && line.number <= static_cast<int>(lines.size()),
                     "lines keep their numbers in order", line.text);
    previous = line.number;
  }
  return 0;
}
