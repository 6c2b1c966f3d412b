// A value from a CDDB entry made fit to stand inside a file name. The
// entry comes from a server, so its text may not choose where a file goes
// or make the name one the file system refuses:
// - "/" and "\" become "_" (the template's own "/" still makes folders);
// - control characters (U+0000 to U+001F, U+007F) become "_";
// - blanks at either end go, as they would from a folder made of it;
// - it is cut to kMaxNameValueUnits UTF-16 units and kMaxNameValueBytes
//   bytes of UTF-8, never inside a surrogate pair;
// - "." or ".." has its dots turned into "_", so no path component made of
//   the value and the template's own dots can step out of a folder.
// Any other text, non-ASCII included, is kept as it is.
//
// The cut keeps a value alone well under the 255 bytes a path component
// may hold, two values and their template text in one component (the
// demo's "(%6) %1 -- %2") under it too, and such a name with ".wav" within
// 141 of the 260 characters a full name may have, leaving room for an
// ordinary output folder.
//
// Thread-safe: no state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vyn {

inline constexpr std::size_t kMaxNameValueUnits = 64;
inline constexpr std::size_t kMaxNameValueBytes = 96;

std::u16string NameValue(std::u16string_view value);

}  // namespace vyn
