#include "extract/encoder_tags.h"

#include <gtest/gtest.h>

#include "platform/text/code_page.h"
#include "tests/support/cddb_fixtures.h"

namespace vyn {
namespace {

// Catches a key matched at the wrong place, a value that runs into the
// next line, a value trimmed, and a missing key that gives text.
TEST(TagValueTest, TakesTheRestOfTheFirstLineThatHoldsTheKey) {
  static const struct {
    const char* entry;
    const char* key;
    const char* value;
  } kCases[] = {
      {"DTITLE=A / B\nDYEAR=1999\n", "DYEAR", "1999"},
      {"DTITLE=A / B\nDYEAR=1999", "DYEAR", "1999"},  // no line feed at the end
      {"DYEAR= 1999 \n", "DYEAR", " 1999 "},          // not trimmed
      {"DTITLE=A\n", "DYEAR", ""},
      {"DYEAR=\n", "DYEAR", ""},
      {"DYEAR\n", "DYEAR", ""},                            // nothing behind the key
      {"TTITLE10=Ten\nTTITLE1=One\n", "TTITLE1", "=Ten"},  // inside a longer key
      {"EXTT0=x\nTTITLE0=First\n", "TTITLE0", "First"},
      {"DTITLE=Long\nDTITLE= continued\n", "DTITLE", "Long"},  // first line only
      {"dyear=1\nDYEAR=2\n", "DYEAR", "2"},                    // case counts
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(TagValue(c.entry, c.key), c.value);
  }
}

EncoderTags Tags(const char* title,
                 const char* artist,
                 const char* album,
                 const char* year,
                 const char* genre,
                 const char* track_no) {
  return {Utf8ToWide(title), Utf8ToWide(artist), Utf8ToWide(album),
          Utf8ToWide(year),  Utf8ToWide(genre),  Utf8ToWide(track_no)};
}

std::u16string Entry(const std::string& category, const std::string& id) {
  std::string text = testing::FixtureText(category, id);
  EXPECT_FALSE(text.empty()) << category << "/" << id;
  return AnsiToWide(text);
}

// Catches the wrong track's title (TTITLE is 0-based, TrackNo 1-based), a
// disc title split at the wrong slash or left untrimmed, a missing DYEAR
// that gives text, and Latin-1 titles that do not survive the way through
// the ANSI code page.
TEST(TagsForTrackTest, FillsEachTagFromTheEntry) {
  const std::u16string rock = Entry("rock", "7a0b4c0d");
  std::u16string no_year = rock;
  no_year.erase(no_year.find(u"DYEAR=1999\n"), 11);

  static const struct {
    const char* name;
    std::u16string entry;
    int track_index;
    EncoderTags expected;
  } kCases[] = {
      {"first track", rock, 0,
       Tags("First Song", "Some Artist", "Some Album", "1999", "Rock", "1")},
      {"third track", rock, 2,
       Tags("Third Song", "Some Artist", "Some Album", "1999", "Rock", "3")},
      {"no DYEAR", no_year, 1, Tags("Second: Song?", "Some Artist", "Some Album", "", "Rock", "2")},
      {"Latin-1, no DGENRE", Entry("misc", "7a0b4c0e"), 0,
       Tags("Ouverture", "Café Trio", "Live à Paris", "1987", "", "1")},
      {"no slash: the whole title, untrimmed", u"DTITLE= Solo Album \n", 0,
       Tags("", " Solo Album ", "", "", "", "1")},
      {"two slashes split at the first", u"DTITLE=AC/DC / Live / 1992\n", 0,
       Tags("", "AC", "DC / Live / 1992", "", "", "1")},
      {"blanks and tabs around the slash", u"DTITLE=\tArtist  /  Album\t\n", 0,
       Tags("", "Artist", "Album", "", "", "1")},
      {"characters outside the code page", u"TTITLE0=\u65e5\u672c\n", 0,
       Tags("??", "", "", "", "", "1")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TagsForTrack(c.entry, c.track_index), c.expected);
  }
}

}  // namespace
}  // namespace vyn
