/*
 * Turns a template into a file name. ExpandFilenameTemplate walks the template once, copying plain
 * characters and replacing each %-code with a record value. CleanFilename then replaces the
 * forbidden characters across the whole result. GenerateFilename reads the record values from the
 * active entry text and chains the two.
 */
#include "cddb/filename_template.h"

#include <cstdio>

#include "cddb/cddb_error.h"
#include "cddb/name_value.h"

namespace vyn {
namespace {

std::u16string TrackNumber(int track_index) {
  char digits[16];
  // Track numbers are 1-based and padded to two digits: index 0 gives "01", index 11 gives "12",
  // and index 99 gives "100".
  std::snprintf(digits, sizeof digits, "%02d", track_index + 1);
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

}  // namespace

std::u16string ExpandFilenameTemplate(std::u16string_view name_template,
                                      const RecordValues& values,
                                      int track_index) {
  std::u16string name;
  for (std::size_t i = 0; i < name_template.size(); ++i) {
    const char16_t c = name_template[i];
    if (c != u'%') {
      name += c;
      continue;
    }
    // A lone trailing % is kept and ends the loop, so "a%" stays "a%".
    if (++i == name_template.size()) {
      name += u'%';
      break;
    }
    switch (const char16_t code = name_template[i]) {
      case u'%':
        name += u'%';
        break;
      case u'1':
        name += NameValue(values.artist);
        break;
      case u'2':
        name += NameValue(values.track_title);
        break;
      case u'3':
        name += NameValue(values.album);
        break;
      case u'4':
        name += NameValue(values.year);
        break;
      case u'5':
        name += NameValue(values.genre);
        break;
      case u'6':
        name += TrackNumber(track_index);
        break;
      case u'7':
        name += NameValue(values.disc_id);
        break;
      // An unknown code is copied with its percent sign, so "%9" stays "%9".
      default:
        name += u'%';
        name += code;
    }
  }
  return name;
}

std::u16string CleanFilename(std::u16string name) {
  constexpr std::u16string_view kRejected = u":*?<>\"|";
  for (char16_t& c : name) {
    // This runs after expansion, so characters from the template and from the record are replaced
    // alike; "/" and "\" are not in the set.
    if (kRejected.find(c) != std::u16string_view::npos)
      c = u'_';
  }
  return name;
}

Result<std::u16string> GenerateFilename(std::optional<std::u16string_view> active_entry_text,
                                        int track_index,
                                        std::u16string_view name_template) {
  // Only nullopt means there is no active record; empty text still produces a name.
  if (!active_entry_text)
    return CddbError(Message::kNoActiveCddbRecord);
  const RecordValues values = ReadRecordValues(*active_entry_text, track_index);
  return CleanFilename(ExpandFilenameTemplate(name_template, values, track_index));
}

}  // namespace vyn
