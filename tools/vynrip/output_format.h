// What vynrip writes: WAV files through the control's own writer, or
// FLAC, MP3 or Opus files through an encoder of the encoder component,
// created by its ProgID. Pure data about each format.
//
// Immutable values; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vyn::rip {

enum class OutputFormat { kWav, kFlac, kMp3, kOpus };

// "flac", "mp3", "opus", "wav" (as typed after --format).
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);
// "FLAC", "MP3", "Opus", "WAV": for messages.
const char* FormatTitle(OutputFormat format);
// ".flac", ".mp3", ".opus", ".wav": what the file name ends in.
const char* FormatExtension(OutputFormat format);
// The encoder's ProgID; empty for WAV (the control writes it itself).
std::u16string_view EncoderProgId(OutputFormat format);
bool IsEncoded(OutputFormat format);

// The file written for `output_name`: the format's extension appended
// unless the name already ends in it (in any case), as the control does
// for WAV and the encoders do with AddExtension on.
std::string OutputFileFor(const std::string& output_name, OutputFormat format);

}  // namespace vyn::rip
