#include "cddb/filename_template.h"

#include <gtest/gtest.h>

#include "cddb/name_value.h"

#include "automation/messages.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

std::string Narrow(const std::u16string& text) {
  return WideToUtf8(text);
}

std::u16string Name(std::u16string_view record, int track_index, std::u16string_view tmpl) {
  auto name = GenerateFilename(record, track_index, tmpl);
  EXPECT_TRUE(name.ok());
  return name.ok() ? *name : u"<error>";
}

// Catches a departure from the record reading rules: the leading comment
// block, the DTITLE split and trim, the whole TTITLE number, the last line
// winning, lines without a value or without a final LF.
TEST(FilenameTemplateTest, RecordReadingRules) {
  static const struct {
    const char* name;
    std::u16string_view record;
    int track_index;
    std::u16string_view tmpl;
    std::u16string_view expected;
  } kCases[] = {
      {"demo default", u"DTITLE=Some Artist / Some Album\nTTITLE2=Third Song\n", 2,
       u"(%6) %1 -- %2", u"(03) Some Artist -- Third Song"},
      {"no slash leaves artist and album", u"DTITLE=Some Artist\n", 0, u"[%1][%3]", u"[][]"},
      {"split at the first slash", u"DTITLE=AC/DC / Live\n", 0, u"[%1][%3]", u"[AC][DC _ Live]"},
      {"empty artist", u"DTITLE= / Album\n", 0, u"[%1][%3]", u"[][Album]"},
      {"TTITLE10 is not track 1", u"TTITLE1=One\nTTITLE10=Ten\n", 1, u"%2", u"One"},
      {"TTITLE10 is track 10", u"TTITLE1=One\nTTITLE10=Ten\n", 10, u"%2", u"Ten"},
      {"TTITLE without digits is track 0", u"TTITLE=Zero\n", 0, u"%2", u"Zero"},
      {"huge track number", u"TTITLE99999999999999999999=X\n", 0, u"[%2]", u"[]"},
      {"later DYEAR wins", u"DYEAR=1999\nDYEAR=2001\n", 0, u"%4", u"2001"},
      {"continuation keeps the second part", u"TTITLE0=Long \nTTITLE0=Title\n", 0, u"%2", u"Title"},
      {"empty value is skipped", u"DGENRE=Rock\nDGENRE=\n", 0, u"%5", u"Rock"},
      {"leading comments skipped", u"# xmcd\n#\nDISCID=7a0b4c0d\n", 0, u"%7", u"7a0b4c0d"},
      {"record of comments only", u"# a\n# b", 0, u"[%7]", u"[]"},
      {"a later # line is a line", u"DISCID=1\n#DISCID=2\n", 0, u"%7", u"1"},
      {"last line without LF is not read", u"DYEAR=1999\nDYEAR=2001", 0, u"%4", u"1999"},
      {"keys are case-sensitive", u"dyear=1999\nDYEAR =2001\n", 0, u"[%4]", u"[]"},
      {"value keeps later equals signs", u"DGENRE=a=b\n", 0, u"%5", u"a=b"},
      {"escapes are not decoded", u"TTITLE0=A\\nB\n", 0, u"%2", u"A_nB"},
      {"trims only U+0020", u"DTITLE=\tA  /  B\t\n", 0, u"[%1][%3]", u"[_A][B_]"},
      {"non-ASCII passes", u"DTITLE=Bj\u00f6rk / Hom\u00f8genic\n", 0, u"%1 \u2013 %3",
       u"Bj\u00f6rk \u2013 Hom\u00f8genic"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(Name(c.record, c.track_index, c.tmpl)), Narrow(std::u16string(c.expected)));
  }
}

// Catches a wrong expansion of the placeholders and of "%" before anything
// else, and the cleaning of the seven characters wherever they come from.
TEST(FilenameTemplateTest, TemplateExpansionAndCleaning) {
  constexpr std::u16string_view kRecord =
      u"DISCID=7a0b4c0d\nDTITLE=Artist / Album\nDYEAR=1999\nDGENRE=Rock\nTTITLE0=Why? Me: "
      u"<yes>|\"no\"*\n";
  static const struct {
    const char* name;
    std::u16string_view tmpl;
    int track_index;
    std::u16string_view expected;
  } kCases[] = {
      {"all placeholders", u"%1|%2|%3|%4|%5|%6|%7", 0,
       u"Artist_Why_ Me_ _yes___no___Album_1999_Rock_01_7a0b4c0d"},
      {"percent percent one", u"%%1", 0, u"%1"},
      {"percent eight", u"%8", 0, u"%8"},
      {"percent at the end", u"name%", 0, u"name%"},
      {"single digit placeholders", u"%10", 0, u"Artist0"},
      {"drive letter colon", u"C:\\music\\%1", 0, u"C_\\music\\Artist"},
      {"slash makes a folder", u"%3/%6", 0, u"Album/01"},
      {"three-digit track number", u"%6", 99, u"100"},
      {"empty template", u"", 0, u""},
      {"non-ASCII template", u"\u00e9t\u00e9 %4", 0, u"\u00e9t\u00e9 1999"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(Name(kRecord, c.track_index, c.tmpl)), Narrow(std::u16string(c.expected)));
  }
}

// Catches a CDDB value that places a file outside the host's folder, adds
// folder levels, puts control characters into a name, or makes a name the
// extraction refuses; and a cut that splits a character or changes text
// that needed no change.
TEST(FilenameTemplateTest, RecordValuesCannotLeaveTheirFolder) {
  const std::u16string a300(300, u'a');
  const std::u16string e300(300, u'\u00e9');  // two bytes each in UTF-8
  std::u16string faces;                       // four bytes, two units each
  for (int i = 0; i < 100; ++i)
    faces += u"\U0001F600";
  static const struct {
    const char* name;
    std::u16string title;
    std::u16string_view tmpl;
    std::u16string expected;
  } kCases[] = {
      {"dot dot", u"..", u"%2", u"__"},
      {"dot", u".", u"%2", u"_"},
      {"dot dot with blanks", u" .. ", u"%2", u"__"},
      {"dot next to the template's dot", u".", u"%2.", u"_."},
      {"three dots are a name", u"...", u"%2", u"..."},
      {"climbing out", u"../../../../escape", u"%2", u".._.._.._.._escape"},
      {"slash", u"/", u"%2", u"_"},
      {"backslash", u"\\", u"%2", u"_"},
      {"absolute path", u"/etc/passwd", u"%2", u"_etc_passwd"},
      {"control characters",
       u"A\x01"
       u"B\x1f"
       u"C\x7f"
       u"D\tE",
       u"%2", u"A_B_C_D_E"},
      {"blanks at the ends", u"  Intro  ", u"[%2]", u"[Intro]"},
      {"300 characters", a300, u"%2", std::u16string(kMaxNameValueUnits, u'a')},
      {"300 two-byte characters", e300, u"%2", std::u16string(kMaxNameValueBytes / 2, u'\u00e9')},
      {"surrogate pairs", faces, u"%2", faces.substr(0, kMaxNameValueBytes / 2)},
      {"cut before a pair", std::u16string(63, u'a') + u"\U0001F600", u"%2",
       std::u16string(63, u'a')},
      {"cut before a blank", std::u16string(63, u'a') + u" bc", u"[%2]",
       u"[" + std::u16string(63, u'a') + u"]"},
      {"non-ASCII unchanged", u"Caf\u00e9 \u2013 \u00e0 Paris \u65e5\u672c", u"%2",
       u"Caf\u00e9 \u2013 \u00e0 Paris \u65e5\u672c"},
      {"template's own folders and characters", u"a/b", u"x/../%2:", u"x/../a_b_"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::u16string record = u"TTITLE0=" + c.title + u"\n";
    EXPECT_EQ(Narrow(Name(record, 0, c.tmpl)), Narrow(c.expected));
  }
  // Every value, not only the title; the template's "/" still makes folders.
  EXPECT_EQ(
      Narrow(Name(u"DISCID=../x\nDTITLE=.. / ../..\nDYEAR=\\\nDGENRE=a/b\n", 0, u"%1/%3/%4/%5/%7")),
      "__/.._../_/a_b/.._x");
}

// Catches a name made without an active record instead of the error.
TEST(FilenameTemplateTest, NoActiveRecordIsAnError) {
  auto name = GenerateFilename(std::nullopt, 0, u"%1");
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(name.error().message, MessageText(Message::kNoActiveCddbRecord));
  EXPECT_EQ(name.code(), DISP_E_EXCEPTION);
}

}  // namespace
}  // namespace vyn
