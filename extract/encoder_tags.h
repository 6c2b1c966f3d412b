// The tags an encoder job gives its encoder, taken from the CDDB entry the
// job was made with: the track's title, the disc's artist and album (the
// entry's disc title split at its first "/"), year, genre and the track's
// number. The entry is read as the control keeps its texts, in the ANSI
// code page, and each value is made wide again for the encoder.
//
// Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace vyn {

struct EncoderTags {
  std::u16string title;
  std::u16string artist;
  std::u16string album;
  std::u16string year;
  std::u16string genre;
  std::u16string track_no;
  bool operator==(const EncoderTags&) const = default;
};

// The value of the first line that holds `key` anywhere (an exact,
// case-sensitive match, which may sit inside a longer word): the rest of
// that line after the key and the one character behind it, untrimmed.
// Empty when the key does not occur. Continuation lines are not joined.
std::string TagValue(std::string_view entry, std::string_view key);

// The tags of the track at the 0-based `track_index` from the entry text.
EncoderTags TagsForTrack(std::u16string_view entry, int track_index);

}  // namespace vyn
