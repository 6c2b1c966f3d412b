/*
 * Cleans one value in a fixed order: trim blanks, cut to both limits, trim again, replace unsafe
 * units, then guard the dot names.
 */
#include "cddb/name_value.h"

namespace vyn {
namespace {

bool IsReplaced(char16_t c) {
  return c == u'/' || c == u'\\' || c < u'\x20' || c == u'\x7f';
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ')
    text.remove_suffix(1);
  return text;
}

// The longest prefix within both limits that ends on a whole character.
std::u16string_view Cut(std::u16string_view text) {
  std::size_t units = 0;
  std::size_t bytes = 0;
  while (units < text.size()) {
    const char16_t c = text[units];
    const bool pair =
        IsHighSurrogate(c) && units + 1 < text.size() && IsLowSurrogate(text[units + 1]);
    const std::size_t width = pair ? 2 : 1;
    // A lone surrogate is written as U+FFFD, three bytes.
    const std::size_t encoded = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    // Example: 40 three-byte characters stop after 32 of them, at exactly 96 bytes; 70 ASCII units
    // stop at 64.
    if (units + width > kMaxNameValueUnits || bytes + encoded > kMaxNameValueBytes)
      break;
    units += width;
    bytes += encoded;
  }
  return text.substr(0, units);
}

}  // namespace

std::u16string NameValue(std::u16string_view value) {
  // The second trim drops blanks that the cut left at the new end.
  std::u16string safe(TrimBlanks(Cut(TrimBlanks(value))));
  for (char16_t& c : safe) {
    if (IsReplaced(c))
      c = u'_';
  }
  // Runs after the trims, so " .. " arrives here as ".." and becomes "__".
  if (safe == u"." || safe == u"..")
    safe.assign(safe.size(), u'_');
  return safe;
}

}  // namespace vyn
