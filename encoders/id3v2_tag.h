// An ID3v2.4 tag for the start of an MP3 stream, with UTF-8 text frames:
// TIT2, TPE1, TALB, TDRC, TCON, TRCK and COMM for the seven standard
// fields, TXXX (description = the key) for every other one. No tag at all
// (empty bytes) when there are no fields.
#pragma once

#include <cstdint>
#include <vector>

#include "encoders/tag_set.h"

namespace vyn::enc {

std::vector<std::uint8_t> BuildId3v24Tag(const std::vector<TagField>& fields);

}  // namespace vyn::enc
