// vynrip's config file and how its settings meet the environment and the
// command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "tools/vynrip/config_file.h"
#include "tools/vynrip/settings.h"

namespace vyn::rip {
namespace {

// A setting's value as text, to compare in tables.
std::string ValueOf(const Options& options, SettingKey key) {
  // Builds the text each table compares against, one case per key, from parsed or merged Options.
  switch (key) {
    case SettingKey::kDrive:
      return std::to_string(options.drive);
    case SettingKey::kReadOffset:
      return std::to_string(options.read_offset);
    case SettingKey::kFormat:
      // Skips the first character of the format's extension, so the WAV format compares as "wav"
      // in the tables below.
      return FormatExtension(options.format) + 1;
    case SettingKey::kQuality: {
      // An unset quality gives the empty string, which the tables use for "no quality".
      if (!options.quality)
        return "";
      // std::to_chars without a precision writes the shortest text that reads back to the same
      // float, so 0.5 gives "0.5" and 5 gives "5".
      char digits[32];
      auto [end, error] = std::to_chars(digits, digits + sizeof digits, *options.quality);
      return std::string(digits, end);
    }
    case SettingKey::kTemplate:
      return options.name_template;
    case SettingKey::kOutput:
      return options.output_dir;
    case SettingKey::kSecure:
      return options.secure ? "yes" : "no";
    case SettingKey::kCddbServer:
      return options.cddb_server;
    case SettingKey::kCddbEmail:
      return options.cddb_email;
    case SettingKey::kAccurateRipHost:
      return options.accuraterip_server;
  }
  // Returned only for a key value that no case names.
  return "?";
}

// A line read wrongly sets the wrong value, or none; a bad line that is not
// reported (or reported at the wrong line) leaves the user guessing; a bad
// line that stops the reading loses the lines after it.
TEST(ConfigFileTest, ReadsGoodLinesAndNamesEachBadOne) {
  // Each case parses one text and checks one key plus at most one problem; `line` is 0 wherever
  // `value` is null, since an unset key has no line.
  const struct {
    std::string text;
    SettingKey key;
    const char* value;  // null: the key stays unset
    int line;           // the line that set it
    int problem_line;   // 0: no problem
    const char* problem;
  } kCases[] = {
      // Comments, blanks, white space, quotes.
      {"drive = 2", SettingKey::kDrive, "2", 1, 0, ""},
      {"  offset=  +6  \t", SettingKey::kReadOffset, "6", 1, 0, ""},
      {"# a comment\n\n \t# format = mp3\nformat = wav", SettingKey::kFormat, "wav", 4, 0, ""},
      {"secure = on\r\nquality = 0.5\r\n", SettingKey::kSecure, "yes", 1, 0, ""},
      {"quality = 0.5", SettingKey::kQuality, "0.5", 1, 0, ""},
      {"secure = 0", SettingKey::kSecure, "no", 1, 0, ""},
      {"template = \" %6 %2 \"", SettingKey::kTemplate, " %6 %2 ", 1, 0, ""},
      {"template = %6 # %2", SettingKey::kTemplate, "%6 # %2", 1, 0, ""},
      {"template = a \"b\" c", SettingKey::kTemplate, "a \"b\" c", 1, 0, ""},
      {"drive = 2\ndrive = 3", SettingKey::kDrive, "3", 2, 0, ""},
      {"cddb-server = 127.0.0.1:8880", SettingKey::kCddbServer, "127.0.0.1:8880", 1, 0, ""},
      {"cddb-email = me@example.org", SettingKey::kCddbEmail, "me@example.org", 1, 0, ""},
      {"accuraterip-server = ar.example", SettingKey::kAccurateRipHost, "ar.example", 1, 0, ""},
      // "~/" is the home folder, only at the start of the output folder.
      {"output = ~/Music", SettingKey::kOutput, "/home/me/Music", 1, 0, ""},
      {"output = \"~/My Music \"", SettingKey::kOutput, "/home/me/My Music ", 1, 0, ""},
      {"output = /data/~/x", SettingKey::kOutput, "/data/~/x", 1, 0, ""},
      {"template = ~/x", SettingKey::kTemplate, "~/x", 1, 0, ""},
      // Bad lines, each reported at its line; the good lines still count.
      {"drive = 2\ndrive\n", SettingKey::kDrive, "2", 1, 2, "expected key = value"},
      {"\n\ncolour = blue\ndrive = 4", SettingKey::kDrive, "4", 4, 3, "unknown key 'colour'"},
      {"Drive = 4", SettingKey::kDrive, nullptr, 0, 1, "unknown key 'Drive'"},
      {" = 4", SettingKey::kDrive, nullptr, 0, 1, "no key before '='"},
      {"drive = 0", SettingKey::kDrive, nullptr, 0, 1, "drive needs a drive number from 1"},
      {"drive =", SettingKey::kDrive, nullptr, 0, 1, "drive needs a drive number from 1"},
      {"offset = 5881", SettingKey::kReadOffset, nullptr, 0, 1, "offset needs a number of samples"},
      {"format = ogg", SettingKey::kFormat, nullptr, 0, 1, "format needs one of flac, mp3"},
      {"quality = best", SettingKey::kQuality, nullptr, 0, 1, "quality needs a number"},
      {"secure = maybe", SettingKey::kSecure, nullptr, 0, 1, "secure needs yes or no"},
      {"template = \"", SettingKey::kTemplate, nullptr, 0, 1, "the quote is not closed"},
      {"template = \"%6", SettingKey::kTemplate, nullptr, 0, 1, "the quote is not closed"},
      {"template = \"\"", SettingKey::kTemplate, nullptr, 0, 1, "template needs a template"},
      {"cddb-server = host:99999", SettingKey::kCddbServer, nullptr, 0, 1, "host or host:port"},
      {"cddb-server = a b", SettingKey::kCddbServer, nullptr, 0, 1, "host or host:port"},
      {"cddb-server = a/b?c", SettingKey::kCddbServer, nullptr, 0, 1, "host or host:port"},
      {"cddb-email = nobody", SettingKey::kCddbEmail, nullptr, 0, 1, "a contact address"},
      {"cddb-email = a@b@c", SettingKey::kCddbEmail, nullptr, 0, 1, "a contact address"},
      // Bytes that are not text.
      {std::string("drive = 2\0x", 11), SettingKey::kDrive, nullptr, 0, 1, "NUL byte"},
      {"template = \xff\xfe%6", SettingKey::kTemplate, nullptr, 0, 1, "not UTF-8"},
      {"template = " + std::string(kMaxConfigLine, 'a') + "\ndrive = 5", SettingKey::kDrive, "5", 2,
       1, "longer than 4096 bytes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // The home folder is given here with a trailing slash, and "~/Music" must still come out as
    // "/home/me/Music" with a single slash.
    const ConfigFile file = ParseConfigFile(c.text, "/home/me/");
    // LineOf gives the last line that set the key, so "drive = 2\ndrive = 3" gives 2, and 0 for a
    // key never set.
    EXPECT_EQ(file.LineOf(c.key), c.line);
    if (c.value) {
      EXPECT_EQ(ValueOf(file.values, c.key), c.value);
    }
    if (c.problem_line == 0) {
      // The message is streamed only when the check fails, that is when problems is not empty, so
      // front() is never taken on an empty list.
      EXPECT_TRUE(file.problems.empty()) << file.problems.front().message;
      continue;
    }
    // Exactly one problem: a bad line yields a single report, and the good lines around it add
    // none.
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, c.problem_line);
    EXPECT_NE(file.problems[0].message.find(c.problem), std::string::npos)
        << file.problems[0].message;
  }

  // Without a home folder "~/" cannot be resolved.
  const ConfigFile homeless = ParseConfigFile("output = ~/Music", "");
  // A rejected output line leaves the key unset rather than keeping the unresolved "~/Music".
  EXPECT_EQ(homeless.LineOf(SettingKey::kOutput), 0);
  ASSERT_EQ(homeless.problems.size(), 1u);
  EXPECT_NE(homeless.problems[0].message.find("HOME"), std::string::npos);
}

// Arbitrary bytes (as from a binary file put in the config file's place)
// must never crash the reader or invent a line number.
TEST(ConfigFileTest, BinaryJunkIsReportedLineByLine) {
  std::string junk;
  // A fixed seed makes the same 65,536 bytes on every run, so a failure reproduces.
  std::uint32_t state = 12345;
  for (int i = 0; i < 1 << 16; ++i) {
    // The linear congruential step of the classic C rand; the top byte of the state is taken
    // because the low bits of such a generator repeat with short periods.
    state = state * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(state >> 24));
  }
  // The good line after the junk shows that bad lines do not stop the reading.
  junk += "\ndrive = 7\n";
  const ConfigFile file = ParseConfigFile(junk, "/home/me");
  // junk ends in "\ndrive = 7\n", so the drive line is the one closed by the last newline and its
  // number equals the count of newlines; were there no newline in the random bytes, that count
  // would be 2.
  const int lines = static_cast<int>(std::count(junk.begin(), junk.end(), '\n'));
  EXPECT_EQ(file.LineOf(SettingKey::kDrive), lines);
  EXPECT_EQ(file.values.drive, 7);
  EXPECT_FALSE(file.problems.empty());
  for (const ConfigProblem& problem : file.problems) {
    EXPECT_GE(problem.line, 1);
    // Problems may fall only on the junk's own lines, from 1 up to the line before the drive line.
    EXPECT_LT(problem.line, lines);
  }
}

// The wrong layer winning would let a file override what the user typed,
// or hide an environment variable; a file's quality must not break a WAV
// rip, while a typed one that cannot apply stays an error.
TEST(SettingsTest, CommandLineBeatsEnvironmentBeatsFileBeatsDefault) {
  // The path the origins name; MergeSettings takes it apart from the parsed file, so file origins
  // read "/c/vynrip.conf:1".
  const std::string path = "/c/vynrip.conf";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* file;
    // Keyed by setting rather than by variable name; the origin text names the variable, as
    // VYN_CDDB_SERVER for kCddbServer.
    std::map<SettingKey, std::string> environment;
    SettingKey key;
    const char* value;
    const char* origin;
  } kCases[] = {
      {"default drive", {"rip"}, "", {}, SettingKey::kDrive, "1", "default"},
      {"file drive", {"rip"}, "drive = 2", {}, SettingKey::kDrive, "2", "/c/vynrip.conf:1"},
      {"typed drive", {"rip", "-d", "3"}, "drive = 2", {}, SettingKey::kDrive, "3", "command line"},
      {"typed drive for toc",
       {"toc", "-d", "3"},
       "drive = 2",
       {},
       SettingKey::kDrive,
       "3",
       "command line"},
      {"file offset",
       {"rip"},
       "\noffset = -6",
       {},
       SettingKey::kReadOffset,
       "-6",
       "/c/vynrip.conf:2"},
      {"typed offset 0",
       {"rip", "--offset", "0"},
       "offset = -6",
       {},
       SettingKey::kReadOffset,
       "0",
       "command line"},
      {"file secure", {"rip"}, "secure = yes", {}, SettingKey::kSecure, "yes", "/c/vynrip.conf:1"},
      {"--no-secure",
       {"rip", "--no-secure"},
       "secure = yes",
       {},
       SettingKey::kSecure,
       "no",
       "command line"},
      {"--secure", {"rip", "--secure"}, "", {}, SettingKey::kSecure, "yes", "command line"},
      {"file output",
       {"rip"},
       "output = /music",
       {},
       SettingKey::kOutput,
       "/music",
       "/c/vynrip.conf:1"},
      {"typed output",
       {"rip", "-o", "here"},
       "output = /music",
       {},
       SettingKey::kOutput,
       "here",
       "command line"},
      {"default server", {"rip"}, "", {}, SettingKey::kCddbServer, "", "default"},
      {"file server",
       {"rip"},
       "cddb-server = a:81",
       {},
       SettingKey::kCddbServer,
       "a:81",
       "/c/vynrip.conf:1"},
      {"variable over file",
       {"rip"},
       "cddb-server = a:81",
       {{SettingKey::kCddbServer, "b:82"}},
       SettingKey::kCddbServer,
       "b:82",
       "environment (VYN_CDDB_SERVER)"},
      {"variable alone",
       {"config"},
       "",
       {{SettingKey::kAccurateRipHost, "ar:8"}},
       SettingKey::kAccurateRipHost,
       "ar:8",
       "environment (VYN_ACCURATERIP_SERVER)"},
      {"a variable only for its own key",
       {"rip"},
       "cddb-email = me@a.b",
       {{SettingKey::kCddbServer, "b:82"}},
       SettingKey::kCddbEmail,
       "me@a.b",
       "/c/vynrip.conf:1"},
      {"file quality", {"rip"}, "quality = 5", {}, SettingKey::kQuality, "5", "/c/vynrip.conf:1"},
      {"typed quality",
       {"rip", "-q", "2"},
       "quality = 5",
       {},
       SettingKey::kQuality,
       "2",
       "command line"},
      {"file quality, typed wav",
       {"rip", "-f", "wav"},
       "quality = 5",
       {},
       SettingKey::kQuality,
       "",
       "/c/vynrip.conf:1"},
      {"file quality, file wav",
       {"rip"},
       "format = wav\nquality = 5",
       {},
       SettingKey::kQuality,
       "",
       "/c/vynrip.conf:2"},
      {"file quality, typed flac over file wav",
       {"rip", "-f", "flac"},
       "format = wav\nquality = 5",
       {},
       SettingKey::kQuality,
       "5",
       "/c/vynrip.conf:2"},
  };
  // For each case the typed arguments, the file and the environment are merged and one key's value
  // and origin compared; in "file quality, typed wav" the quality is dropped from the options, yet
  // its origin stays the file's line.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each argument list is valid by itself, so conflicts between layers are left to
    // MergeSettings.
    const Options typed = ParseCommandLine(c.arguments).value();
    const ConfigFile file = ParseConfigFile(c.file, "/home/me");
    // The file texts are all valid, so any failure below comes from merging.
    ASSERT_TRUE(file.problems.empty()) << file.problems.front().message;
    // Layers win in the order command line, environment, file, default, as the cases check key by
    // key through the origin of the winning value.
    auto settings = MergeSettings(typed, path, file, c.environment);
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_EQ(ValueOf(settings->options, c.key), c.value);
    // DescribeOrigin gives "default", "command line", "environment (NAME)" or the file path with
    // its line, as the table expects.
    EXPECT_EQ(DescribeOrigin(settings->OriginOf(c.key)), c.origin);
  }

  // The quality a WAV rip does not use is still known, to be shown.
  const ConfigFile wav = ParseConfigFile("format = wav\nquality = 5", "/home/me");
  // A file quality beside a file WAV format is kept apart in unused_quality rather than applied,
  // and the merge still succeeds.
  auto unused = MergeSettings(ParseCommandLine({"rip"}).value(), path, wav, {});
  ASSERT_TRUE(unused.ok());
  EXPECT_EQ(unused->unused_quality, 5.0f);

  // A typed quality with the file's WAV format is the user's mistake.
  auto typed = MergeSettings(ParseCommandLine({"rip", "-q", "3"}).value(), path, wav, {});
  // A typed quality against the file's WAV format fails, and the message names the file and line
  // that chose the format.
  ASSERT_FALSE(typed.ok());
  EXPECT_NE(typed.error().message.find("not to wav (the format set in /c/vynrip.conf:1)"),
            std::string::npos)
      << typed.error().message;
}

}  // namespace
}  // namespace vyn::rip
