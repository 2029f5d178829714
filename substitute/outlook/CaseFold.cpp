#include "outlook/CaseFold.h"

#include <unicode/uchar.h>

#include "base/Text.h"

namespace kov::outlook {

void AppendFolded(std::string& out, std::string_view text) {
  size_t i = 0;
  for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i) {
    const char c = text[i];
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  if (i == text.size()) return;
  // Decoded as the other text functions decode, so a malformed sequence is the same one U+FFFD
  // here as there (an overlong form, a surrogate or a code beyond U+10FFFF too).
  std::u32string chars = ToCodePoints(text.substr(i));
  for (auto& c : chars)
    c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  out += FromCodePoints(chars);
}

}  // namespace kov::outlook
