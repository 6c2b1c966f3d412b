// Reads back the tags of an audio file with an independent reader (TagLib):
// Vorbis comments of FLAC and Opus files, ID3v2 frames of MP3 files, as
// TagLib's unified property names (TITLE, ARTIST, ALBUM, DATE, GENRE,
// TRACKNUMBER, COMMENT) with UTF-8 values. Any thread.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace vyn::testing {

using TagMap = std::map<std::string, std::string>;

// The file's tags (several values of one name joined by "; "); nothing
// when TagLib cannot open the file as audio.
std::optional<TagMap> ReadTags(const std::string& path);

}  // namespace vyn::testing
