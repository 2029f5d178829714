// Letter case for the filter engine: Unicode simple case folding, so that ǆ, ǅ and Ǆ, ς and σ,
// ß and ẞ, or a full-width Ａ and ａ compare as one letter, as a person reading them expects.
#pragma once

#include <string>
#include <string_view>

namespace kov::outlook {

// Appends the fold of `text` to `out`: every character replaced by its simple case fold. A
// sequence that is no valid UTF-8 reads as U+FFFD, as in the other text functions, so a damaged
// value still matches a pattern copied from it.
void AppendFolded(std::string& out, std::string_view text);

inline std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(out, text);
  return out;
}

}  // namespace kov::outlook
