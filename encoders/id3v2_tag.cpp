#include "encoders/id3v2_tag.h"

#include <string_view>

namespace vyn::enc {
namespace {

constexpr std::uint8_t kUtf8 = 3;  // the text encoding byte of a v2.4 frame

// A size as ID3v2.4 writes it: four bytes of seven bits each, so no byte
// of it looks like the start of an MPEG frame.
void AppendSyncsafe(std::vector<std::uint8_t>& out, std::size_t size) {
  for (int shift = 21; shift >= 0; shift -= 7)
    out.push_back(static_cast<std::uint8_t>((size >> shift) & 0x7F));
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void AppendFrame(std::vector<std::uint8_t>& out,
                 std::string_view id,
                 const std::vector<std::uint8_t>& body) {
  AppendText(out, id);
  AppendSyncsafe(out, body.size());
  out.push_back(0);  // flags
  out.push_back(0);
  out.insert(out.end(), body.begin(), body.end());
}

const char* StandardFrameId(std::string_view key) {
  constexpr std::pair<std::string_view, const char*> kFrames[] = {
      {"TITLE", "TIT2"}, {"ARTIST", "TPE1"},      {"ALBUM", "TALB"},   {"DATE", "TDRC"},
      {"GENRE", "TCON"}, {"TRACKNUMBER", "TRCK"}, {"COMMENT", "COMM"},
  };
  for (const auto& [name, id] : kFrames) {
    if (name == key)
      return id;
  }
  return nullptr;
}

}  // namespace

std::vector<std::uint8_t> BuildId3v24Tag(const std::vector<TagField>& fields) {
  std::vector<std::uint8_t> frames;
  for (const TagField& field : fields) {
    std::vector<std::uint8_t> body{kUtf8};
    const char* id = StandardFrameId(field.key);
    if (id && std::string_view(id) == "COMM") {
      AppendText(body, "XXX");  // language unknown
      body.push_back(0);        // empty short description
    } else if (!id) {
      id = "TXXX";
      AppendText(body, field.key);
      body.push_back(0);
    }
    AppendText(body, field.value);
    AppendFrame(frames, id, body);
  }
  if (frames.empty())
    return {};
  std::vector<std::uint8_t> tag{'I', 'D', '3', 4, 0, 0};  // version 2.4.0, no flags
  AppendSyncsafe(tag, frames.size());
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

}  // namespace vyn::enc
