#include "outlook/CaseFold.h"

#include <unicode/uchar.h>

#include "base/Text.h"

namespace kov::outlook {

void AppendFolded(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++i;
      continue;
    }
    // Decoded as the other text functions decode, so a malformed sequence is the same one
    // U+FFFD here as there (an overlong form, a surrogate or a code beyond U+10FFFF too).
    const char32_t c = NextCodePoint(text, i);
    AppendCodePoint(
        out, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
  }
}

}  // namespace kov::outlook
