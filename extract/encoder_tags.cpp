/*
 * Narrows the entry to ANSI, finds each key's first line with TagValue and builds the track's tags
 * from it, splitting the disc title into trimmed artist and album.
 */
#include "extract/encoder_tags.h"

#include "platform/text/code_page.h"

namespace vyn {
namespace {

// White space as the ANSI code page's classification has it; the code
// page is single-byte, so every byte is one character.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string TagValue(std::string_view entry, std::string_view key) {
  const std::size_t at = entry.find(key);
  if (at == std::string_view::npos)
    return {};
  std::string_view line = entry.substr(at);
  // Without a later newline the line runs to the entry's end.
  line = line.substr(0, line.find('\n'));
  // The key and the "=" behind it.
  const std::size_t skipped = key.size() + 1;
  // Key "DGENRE" on the line "DGENRE=Rock" skips 7 characters, leaving "Rock"; a line of just
  // "DGENRE=" gives empty.
  return skipped < line.size() ? std::string(line.substr(skipped)) : std::string();
}

EncoderTags TagsForTrack(std::u16string_view entry, int track_index) {
  const std::string text = WideToAnsi(entry);
  EncoderTags tags;
  tags.title = AnsiToWide(TagValue(text, "TTITLE" + std::to_string(track_index)));
  const std::string disc = TagValue(text, "DTITLE");
  // Only the first "/" splits: "A / B / C" gives artist "A" and album "B / C"; with none, the
  // untrimmed title is the artist and the album stays empty.
  if (const std::size_t slash = disc.find('/'); slash != std::string::npos) {
    tags.artist = AnsiToWide(Trimmed(std::string_view(disc).substr(0, slash)));
    tags.album = AnsiToWide(Trimmed(std::string_view(disc).substr(slash + 1)));
  } else {
    tags.artist = AnsiToWide(disc);
  }
  tags.year = AnsiToWide(TagValue(text, "DYEAR"));
  tags.genre = AnsiToWide(TagValue(text, "DGENRE"));
  tags.track_no = AnsiToWide(std::to_string(track_index + 1));
  return tags;
}

}  // namespace vyn
