/*
 * Assembles the ordered tag list from the seven IAudioTag strings and the extra fields, and splits
 * TagData text into fields, failing as a whole on the first bad line.
 */
#include "encoders/tag_set.h"

namespace vyn::enc {
namespace {

bool IsKeyCharacter(char c) {
  // The range runs from space (0x20) to '}' (0x7D), so control characters and '~' are refused
  // along with '='.
  return c >= 0x20 && c <= 0x7D && c != '=';
}

}  // namespace

std::vector<TagField> CollectTags(const AudioTagValues& values,
                                  const std::vector<TagField>& extra) {
  // The order of this table is the writing order; empty strings are skipped below.
  const std::pair<const char*, const std::string*> standard[] = {
      {"TITLE", &values.title},     {"ARTIST", &values.artist}, {"ALBUM", &values.album},
      {"DATE", &values.year},       {"GENRE", &values.genre},   {"TRACKNUMBER", &values.track_no},
      {"COMMENT", &values.comment},
  };
  std::vector<TagField> fields;
  for (const auto& [key, value] : standard) {
    if (!value->empty())
      fields.push_back({key, *value});
  }
  for (const TagField& field : extra) {
    // Extra fields are filtered only on an empty value; their keys are not checked here.
    if (!field.value.empty())
      fields.push_back(field);
  }
  return fields;
}

TagDataParse ParseTagData(std::string_view text) {
  TagDataParse parse;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no line feed left, the rest is the last line and the loop ends after it.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    std::size_t equals = line.find('=');
    // Requiring equals > 0 refuses "=x", while "A=" is accepted with an empty value, and "A=b=c"
    // gives key A and value "b=c".
    bool valid = equals != std::string_view::npos && equals > 0;
    for (std::size_t i = 0; valid && i < equals; ++i)
      valid = IsKeyCharacter(line[i]);
    if (!valid) {
      parse.error = "The TagData line '" + std::string(line) + "' is not of the form KEY=value.";
      // Fields parsed before the bad line are dropped, so the caller gets either all of the fields
      // or none.
      parse.fields.clear();
      return parse;
    }
    parse.fields.push_back(
        {std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
  }
  return parse;
}

}  // namespace vyn::enc
