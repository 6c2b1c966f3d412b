/*
 * Maps each OutputFormat to its typed name, title, file extension and encoder ProgID. In every
 * switch WAV is the fall-through, so any value not matched gets WAV's answer. OutputFileFor
 * appends the extension unless the name already ends in it.
 */
#include "tools/vynrip/output_format.h"

#include <cctype>

namespace vyn::rip {
namespace {

// Only the text is lowercased, so the tail must be given in lower case, as every extension here
// is. "Song.FLAC" ends in ".flac", and "Song" does not.
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size())
    return false;
  text.remove_prefix(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != tail[i])
      return false;
  }
  return true;
}

}  // namespace

// The names are case-sensitive: "FLAC" is refused.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  if (name == "flac")
    return OutputFormat::kFlac;
  if (name == "mp3")
    return OutputFormat::kMp3;
  if (name == "opus")
    return OutputFormat::kOpus;
  if (name == "wav")
    return OutputFormat::kWav;
  return std::nullopt;
}

const char* FormatTitle(OutputFormat format) {
  switch (format) {
    case OutputFormat::kFlac:
      return "FLAC";
    case OutputFormat::kMp3:
      return "MP3";
    case OutputFormat::kOpus:
      return "Opus";
    case OutputFormat::kWav:
      break;
  }
  return "WAV";
}

const char* FormatExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::kFlac:
      return ".flac";
    case OutputFormat::kMp3:
      return ".mp3";
    case OutputFormat::kOpus:
      return ".opus";
    case OutputFormat::kWav:
      break;
  }
  return ".wav";
}

std::u16string_view EncoderProgId(OutputFormat format) {
  switch (format) {
    case OutputFormat::kFlac:
      return u"Nuvex.FlacEncoder";
    case OutputFormat::kMp3:
      return u"Nuvex.Mp3Encoder";
    case OutputFormat::kOpus:
      return u"Nuvex.OpusEncoder";
    case OutputFormat::kWav:
      break;
  }
  // WAV has no encoder; IsEncoded treats the same format as the only unencoded one.
  return u"";
}

bool IsEncoded(OutputFormat format) {
  return format != OutputFormat::kWav;
}

std::string OutputFileFor(const std::string& output_name, OutputFormat format) {
  const char* extension = FormatExtension(format);
  if (EndsWithIgnoringCase(output_name, extension))
    return output_name;
  return output_name + extension;
}

}  // namespace vyn::rip
