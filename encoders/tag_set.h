// The tags of one stream: the seven IAudioTag strings and the host's
// TagData lines, as (FIELD, UTF-8 value) pairs in the order they are
// written. Empty values are left out.
//
// Plain value type; each encoder keeps its own under its mutex.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vyn::enc {

// The IAudioTag strings, UTF-8.
struct AudioTagValues {
  std::string title, artist, album, year, genre, track_no, comment;
};

struct TagField {
  std::string key;    // a Vorbis comment field name: TITLE, ARTIST, ..., or a TagData key
  std::string value;  // UTF-8, never empty
};

// The fields in writing order: TITLE, ARTIST, ALBUM, DATE, GENRE,
// TRACKNUMBER, COMMENT, then the TagData lines in their order.
std::vector<TagField> CollectTags(const AudioTagValues& values, const std::vector<TagField>& extra);

// Parses TagData: "KEY=value" lines separated by line feeds (a carriage
// return before one is dropped; blank lines are skipped). A key is 1 or
// more printable ASCII characters other than "="; a line without one is
// refused with a text that quotes it.
struct TagDataParse {
  std::vector<TagField> fields;
  std::optional<std::string> error;
};
TagDataParse ParseTagData(std::string_view text);

}  // namespace vyn::enc
