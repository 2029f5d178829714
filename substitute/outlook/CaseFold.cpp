#include "outlook/CaseFold.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kov::outlook {

void AppendFolded(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const uint8_t first = bytes[i];
    if (first < 0x80) {
      out += static_cast<char>(first >= 'A' && first <= 'Z' ? first + 32 : first);
      ++i;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      // As the other text functions read a malformed sequence (and as a filter's pattern is
      // split): one replacement character.
      out += "\xEF\xBF\xBD";
      continue;
    }
    const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    uint8_t encoded[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(encoded, n, folded);
    out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
  }
}

}  // namespace kov::outlook
