// Letter case on Windows, for the test host that serves the stand-in there: Debian has no ICU
// for that target, so the system's own lowercase mapping folds. It agrees with simple case
// folding for every letter a person types in either case; the handful whose fold is not their
// lowercase (final sigma, long s, the micro sign) compare as written.
#include "outlook/CaseFold.h"

#include <windows.h>

#include "base/Text.h"

namespace kov::outlook {
namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void AppendFolded(std::string& out, std::string_view text) {
  if (IsAscii(text)) {
    for (const char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return;
  }
  // Decoded and encoded once first, so a malformed sequence is one U+FFFD as in the other text
  // functions, whatever the system's converter would make of it.
  const std::string clean = FromCodePoints(ToCodePoints(text));
  const int size = static_cast<int>(clean.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, clean.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, clean.data(), size, wide.data(), chars);
  std::wstring lower(wide.size(), L'\0');
  const int mapped = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), chars,
                                   lower.data(), chars, nullptr, nullptr, 0);
  if (mapped != chars) lower = wide;  // the mapping never changes the length; keep the text
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, lower.data(), chars, nullptr, 0, nullptr, nullptr);
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_UTF8, 0, lower.data(), chars, out.data() + at, bytes, nullptr, nullptr);
}

}  // namespace kov::outlook
