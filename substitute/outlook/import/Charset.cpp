/*
 * Gives imported bytes back as UTF-8: a named charset other than UTF-8 goes through GLib's
 * g_convert first, and when that fails or yields invalid text, the bytes are kept if already valid
 * UTF-8, else passed to FromAnsi.
 */
#include "outlook/import/Charset.h"

#include <glib.h>

#include "base/Text.h"

namespace kov::outlook::import {
namespace {

bool IsUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != FALSE;
}

}  // namespace

std::string ToUtf8(std::string_view bytes, std::string_view charset) {
  // The name is compared upper-cased, so "utf-8" also skips conversion.
  if (!charset.empty() && UCase(charset) != "UTF-8") {
    const std::string name(charset);
    gsize written = 0;
    gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                                 name.c_str(), nullptr, &written, nullptr);
    if (converted != nullptr) {
      std::string text(converted, written);
      g_free(converted);
      // Any failed conversion falls through to the checks below instead of raising an error.
      if (IsUtf8(text)) return text;
    }
  }
  if (IsUtf8(bytes)) return std::string(bytes);
  return FromAnsi(bytes);
}

}  // namespace kov::outlook::import
