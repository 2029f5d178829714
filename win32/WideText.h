// UTF-8, the add-in's text everywhere, to and from the UTF-16 the wide Win32 functions take.
#pragma once

#include <windows.h>

#include <string>

namespace kov::win32 {

// Empty input returns early, since a zero length cannot be converted; otherwise the first call
// measures the UTF-16 length and the second fills a string of exactly that size, with no
// terminator because the length is given.
inline std::wstring ToWide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int chars =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), chars);
  return result;
}

inline std::string ToUtf8(const wchar_t* text, size_t length) {
  // Null or empty text gives an empty string; the same measure-then-fill pair of calls as ToWide
  // sizes the UTF-8 result exactly.
  if (text == nullptr || length == 0) return "";
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), bytes, nullptr,
                      nullptr);
  return result;
}

inline std::string ToUtf8(const std::wstring& text) { return ToUtf8(text.data(), text.size()); }

// A window's text.
inline std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra character for the terminator GetWindowTextW writes; only the characters it reports
  // are converted, and a zero or negative count gives an empty string.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  return ToUtf8(text.data(), static_cast<size_t>(got > 0 ? got : 0));
}

}  // namespace kov::win32
