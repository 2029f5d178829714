/*
 * Provides VB-style string functions over UTF-8 std::string, plus conversion to and from
 * Windows-1252 bytes. Positions are 1-based and count characters, and Compare::Text matches
 * case-insensitively through FoldCase. Most functions decode to UTF-32 with ToCodePoints, work on
 * code points, and re-encode with FromCodePoints. Inputs that are pure ASCII skip that and work on
 * bytes directly. A malformed UTF-8 sequence becomes U+FFFD when decoded to code points, and '?'
 * when converted to ANSI.
 */
#include "base/Text.h"

#include <algorithm>
#include <array>

namespace kov {
namespace {

// Characters of the bytes 0x80..0x9F in Windows-1252; the unassigned ones keep their number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F keep their number as the code point, so 0xE9 gives U+00E9, while 0x80
// gives kHighControls[0].
char32_t AnsiToChar(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Returns the byte for a character, or -1 when the code page has none.
int CharToAnsi(char32_t ch) {
  // The reverse of AnsiToChar: a character found at index 3 of the table gives byte 0x83, and
  // anything above 0xFF that is not in the table has no byte.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == ch) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Standard UTF-8 by range: U+00E9 gives 0xC0|(0xE9>>6)=0xC3, then 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Lies above every code point NextChar can return, so it cannot be mistaken for a decoded
// character.
constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `pos`, advancing it; kBad for a malformed one.
char32_t NextChar(std::string_view s, size_t& pos) {
  // The lead byte is consumed even when it is bad, so every call advances `pos` by at least one
  // and the callers' loops end.
  const auto lead = static_cast<unsigned char>(s[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t ch = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    // A stray continuation byte (0x80..0xBF) or a lead of 0xF8 and above.
    return kBad;
  }
  for (int i = 0; i < extra; ++i) {
    // A bad or missing continuation byte is not consumed, so the caller's next call reads it again
    // as a lead byte.
    if (pos >= s.size()) return kBad;
    const auto next = static_cast<unsigned char>(s[pos]);
    if ((next & 0xC0) != 0x80) return kBad;
    ch = (ch << 6) | (next & 0x3F);
    ++pos;
  }
  // Rejects overlong forms, for example C0 80 decoding to 0, below kMin[1] = 0x80, as well as
  // surrogates and values past 0x10FFFF.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kMin[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return kBad;
  return ch;
}

// Maps one code point to one code point, so a folded string keeps the length and the indexes of
// the original. ASCII capitals and 0xC0..0xDE gain 32, except 0xD7. Values already folded, or
// outside the listed ranges, come back unchanged.
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  // Pairs whose capital is even: 0x100 becomes 0x101, and the odd partner stays as it is.
  if (c >= 0x100 && c <= 0x137) return c | 1;
  // Pairs whose capital is odd: 0x139 becomes 0x13A, and 0x13A stays.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Undoes FoldCase for the ranges it folds. Anything without a capital comes back unchanged.
char32_t UpperCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // In Latin Extended-A a character is lower case when it folds to itself, and its capital is the
  // neighbour below that folds onto it. For example, 0x101 stays under FoldCase and
  // FoldCase(0x100) is 0x101, so the result is 0x100.
  if (c >= 0x100 && c <= 0x17E && FoldCase(c) == c && c != 0x138 && c != 0x149) {
    // Lower-case member of a Latin Extended-A pair: its capital is the neighbour that folds to it.
    if (FoldCase(c - 1) == c) return c - 1;
  }
  // 0x3C2 is left out and comes back unchanged.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

std::u32string Fold(std::u32string s) {
  for (auto& c : s) c = FoldCase(c);
  return s;
}

// 0-based index of `find` in `text` at or after `from`, or npos.
size_t FindChars(const std::u32string& text, const std::u32string& find, size_t from,
                 Compare compare) {
  // Folding keeps one unit per character, so an index found in the folded copies is also the index
  // in `text`. Both whole strings are folded on every call.
  if (compare == Compare::Binary) return text.find(find, from);
  return Fold(text).find(Fold(find), from);
}

// Plain ASCII is its own code points and folds byte by byte, so the text functions below work
// on its bytes and skip the conversions (and the allocations) that other text needs.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Replace over one representation of the characters: bytes for ASCII, code points otherwise.
template <typename String>
String ReplaceChars(const String& chars, const String& with, const String& haystack,
                    const String& needle, int32_t count) {
  // Searches `haystack` but copies from `chars`, which relies on the two having the same length
  // and positions, as folding keeps. A negative count replaces every match. For "AbAb" searched as
  // "abab" for "ab" with "x" and count 1, the result is "xAb".
  String out;
  size_t pos = 0;
  int32_t done = 0;
  while (count < 0 || done < count) {
    const size_t at = haystack.find(needle, pos);
    if (at == String::npos) break;
    out.append(chars, pos, at - pos);
    out += with;
    // The next search starts after the match, so matches never overlap: "aaa" with "aa" is
    // replaced once.
    pos = at + needle.size();
    ++done;
  }
  out.append(chars, pos, String::npos);
  return out;
}

}  // namespace

// Each byte becomes exactly one character, so a byte of 0x80 or above grows to two or three UTF-8
// bytes.
std::string FromAnsi(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(out, AnsiToChar(static_cast<unsigned char>(b)));
  return out;
}

// Each decoded character, and each malformed sequence, becomes exactly one byte, with '?' for
// those the code page lacks.
std::string ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = NextChar(utf8, pos);
    const int byte = ch == kBad ? -1 : CharToAnsi(ch);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

char32_t NextCodePoint(std::string_view utf8, size_t& pos) {
  const char32_t ch = NextChar(utf8, pos);
  return ch == kBad ? U'\uFFFD' : ch;
}

void AppendCodePoint(std::string& out, char32_t ch) { AppendUtf8(out, ch); }

// The byte count is an upper bound on the number of code points, so one reservation is enough.
std::u32string ToCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) out += NextCodePoint(utf8, pos);
  return out;
}

std::string FromCodePoints(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t ch : chars) AppendUtf8(out, ch);
  return out;
}

// Counts every byte that is not a continuation byte, so "é" (C3 A9) has length 1.
int32_t Len(std::string_view text) {
  // Continuation bytes do not start a character.
  return static_cast<int32_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A start below 1 counts as 1, a start past the end gives "", and a negative length takes the
// rest. Mid("hello", 2, 3) starts at index 1 and gives "ell".
std::string Mid(std::string_view text, int32_t start, int32_t length) {
  if (start < 1) start = 1;
  if (IsAscii(text)) {
    const size_t from = static_cast<size_t>(start - 1);
    if (from >= text.size() || length == 0) return "";
    const size_t count = length < 0 ? std::string_view::npos : static_cast<size_t>(length);
    return std::string(text.substr(from, count));
  }
  const std::u32string chars = ToCodePoints(text);
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= chars.size() || length == 0) return "";
  const size_t count = length < 0 ? std::u32string::npos : static_cast<size_t>(length);
  return FromCodePoints(std::u32string_view(chars).substr(from, count));
}

std::string Left(std::string_view text, int32_t length) {
  return length <= 0 ? std::string() : Mid(text, 1, length);
}

// Right("hello", 2) starts Mid at 5 - 2 + 1 = 4.
std::string Right(std::string_view text, int32_t length) {
  const int32_t total = Len(text);
  if (length <= 0) return "";
  if (length >= total) return std::string(text);
  return Mid(text, total - length + 1);
}

// Only the space character is trimmed, not tabs or line breaks, and the same holds for RTrim.
std::string LTrim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string LCase(std::string_view text) {
  if (IsAscii(text)) return FoldAscii(text);
  return FromCodePoints(Fold(ToCodePoints(text)));
}

// Always converts through code points, as there is no ASCII shortcut here.
std::string UCase(std::string_view text) {
  std::u32string chars = ToCodePoints(text);
  for (auto& c : chars) c = UpperCase(c);
  return FromCodePoints(chars);
}

// Returns a 1-based position, or 0 when nothing is found. InStr(1, "Hello", "LL", Compare::Text)
// returns 3.
int32_t InStr(int32_t start, std::string_view text, std::string_view find, Compare compare) {
  if (IsAscii(text) && IsAscii(find)) {
    if (start < 1) start = 1;
    // The start is checked before the empty case: InStr(5, "Hello", "") returns 5, but a start of
    // 6 returns 0.
    if (static_cast<size_t>(start) > text.size()) return 0;
    if (find.empty()) return start;
    const size_t from = static_cast<size_t>(start - 1);
    if (compare == Compare::Binary) {
      const size_t at = text.find(find, from);
      return at == std::string_view::npos ? 0 : static_cast<int32_t>(at + 1);
    }
    // Lower-cases A-Z one pair at a time inside std::search, so no folded copies are built.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const auto at =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), find.begin(),
                    find.end(), [&](char a, char b) { return lower(a) == lower(b); });
    return at == text.end() ? 0 : static_cast<int32_t>(at - text.begin() + 1);
  }
  // Here start and result count code points, not bytes.
  const std::u32string chars = ToCodePoints(text);
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > chars.size()) return 0;
  if (find.empty()) return start;
  const size_t at = FindChars(chars, ToCodePoints(find), static_cast<size_t>(start - 1), compare);
  return at == std::u32string::npos ? 0 : static_cast<int32_t>(at + 1);
}

std::string Replace(std::string_view text, std::string_view find, std::string_view replacement,
                    Compare compare, int32_t count) {
  // With an empty `find` or a count of 0 the text comes back unchanged. A negative count replaces
  // every match.
  if (find.empty() || count == 0) return std::string(text);
  if (IsAscii(text) && IsAscii(find) && IsAscii(replacement)) {
    const std::string chars(text);
    const std::string pattern(find);
    const std::string haystack = compare == Compare::Text ? FoldAscii(chars) : chars;
    const std::string needle = compare == Compare::Text ? FoldAscii(pattern) : pattern;
    return ReplaceChars(chars, std::string(replacement), haystack, needle, count);
  }
  const std::u32string chars = ToCodePoints(text);
  const std::u32string pattern = ToCodePoints(find);
  const std::u32string with = ToCodePoints(replacement);
  const std::u32string haystack = compare == Compare::Text ? Fold(chars) : chars;
  const std::u32string needle = compare == Compare::Text ? Fold(pattern) : pattern;
  return FromCodePoints(ReplaceChars(chars, with, haystack, needle, count));
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, Compare compare) {
  std::vector<std::string> parts;
  // Empty text gives no parts at all, not one empty part. Adjacent delimiters give empty parts, so
  // "a,,b" split on "," gives "a", "", "b".
  if (text.empty()) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  const std::u32string chars = ToCodePoints(text);
  const std::u32string haystack = compare == Compare::Text ? Fold(chars) : chars;
  // LCase folds with the same FoldCase as Fold(chars), so delimiter and text are compared in one
  // form.
  const std::u32string needle =
      ToCodePoints(compare == Compare::Text ? LCase(delimiter) : std::string(delimiter));
  size_t pos = 0;
  for (;;) {
    const size_t at = haystack.find(needle, pos);
    if (at == std::u32string::npos) break;
    parts.push_back(FromCodePoints(std::u32string_view(chars).substr(pos, at - pos)));
    pos = at + needle.size();
  }
  parts.push_back(FromCodePoints(std::u32string_view(chars).substr(pos)));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += delimiter;
    out += parts[i];
  }
  return out;
}

// Skips leading spaces and tabs, takes one sign, then digits up to the first other character. "
// -12ab" gives -12, and no digits give 0.
int32_t Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Capping at 2147483648 keeps the int64 from overflowing. The clamp below then gives
    // -2147483648 for "-9999999999" and 2147483647 for "9999999999".
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), 2147483648LL);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, -2147483648LL, 2147483647LL));
}

// Orders by folded code points and returns -1, 0 or 1: "apple" against "Banana" compares "apple"
// with "banana" and returns -1.
int TextCompare(std::string_view a, std::string_view b) {
  const std::u32string fa = Fold(ToCodePoints(a));
  const std::u32string fb = Fold(ToCodePoints(b));
  return fa < fb ? -1 : (fb < fa ? 1 : 0);
}

bool TextEquals(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    // Unequal lengths can never match, because folding ASCII keeps one byte per character.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
  }
  return TextCompare(a, b) == 0;
}

}  // namespace kov
