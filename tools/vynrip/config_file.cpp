/*
 * Reads the config file's text into a ConfigFile one line at a time. ParseConfigFile splits the
 * text on '\n', numbers the lines from 1 and passes each to ReadLine. ReadLine checks the line's
 * length, trims it and skips blank and '#' lines. It rejects NUL bytes and text that is not UTF-8,
 * splits the line at its first '=' and looks up the key. It then unquotes the value, expands "~/"
 * for the output folder and stores the value through SetOption into file.values. Each bad line
 * becomes a ConfigProblem with its number, and a later good line for the same key overwrites both
 * the value and the recorded line.
 */
#include "tools/vynrip/config_file.h"

#include "platform/text/code_page.h"
#include "tools/vynrip/option_values.h"

namespace vyn::rip {
namespace {

constexpr std::string_view kBlank = " \t\r\f\v";

// Once a non-blank character is found, find_last_not_of cannot return npos, so the substring
// length is always at least 1.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// With a null output buffer, MultiByteToWideChar returns the length it would need, and
// MB_ERR_INVALID_CHARS makes it return 0 on a bad sequence. An empty text is accepted up front
// because converting zero bytes would also give 0.
bool IsUtf8(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

// What is wrong with one line, or nothing when it set its key or was blank
// or a comment.
std::optional<std::string> ReadLine(std::string_view line,
                                    int number,
                                    std::string_view home,
                                    ConfigFile& file) {
  // The length is checked before trimming, so blanks at the ends count toward the limit; the limit
  // also keeps the size within the int cast in IsUtf8.
  if (line.size() > kMaxConfigLine)
    return "the line is longer than " + std::to_string(kMaxConfigLine) + " bytes";
  line = Trimmed(line);
  if (line.empty() || line.front() == '#')
    return std::nullopt;
  if (line.find('\0') != std::string_view::npos)
    return std::string("the line holds a NUL byte");
  if (!IsUtf8(line))
    return std::string("the line is not UTF-8 text");
  // The split is at the first '=', so a value may itself hold '=': "template = a=b" gives the key
  // "template" and the value "a=b".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::string("expected key = value");
  const std::string_view name = Trimmed(line.substr(0, equals));
  if (name.empty())
    return std::string("no key before '='");
  std::optional<SettingKey> key = SettingNamed(name);
  if (!key)
    return "unknown key '" + std::string(name) + "'";
  std::string value(Trimmed(line.substr(equals + 1)));
  if (!value.empty() && value.front() == '"') {
    // A value that is a single '"' has size 1 and counts as an unclosed quote.
    if (value.size() < 2 || value.back() != '"')
      return std::string(name) + ": the quote is not closed";
    value = value.substr(1, value.size() - 2);
  }
  if (*key == SettingKey::kOutput && value.starts_with("~/")) {
    if (home.empty())
      return std::string("output: \"~/\" needs HOME, which is not set");
    // Trailing slashes are dropped from home so the result has a single '/': home "/home/u/" with
    // "~/music" gives "/home/u/music".
    while (!home.empty() && home.back() == '/')
      home.remove_suffix(1);
    value = std::string(home) + value.substr(1);
  }
  if (Result<void> set = SetOption(file.values, *key, value); !set)
    return std::string(name) + " needs " + set.error().message;
  // The line number is recorded only after SetOption succeeds, so a later bad line for a key keeps
  // the earlier good value and its line.
  file.lines[SettingIndex(*key)] = number;
  return std::nullopt;
}

}  // namespace

ConfigFile ParseConfigFile(std::string_view text, std::string_view home) {
  ConfigFile file;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    ++number;
    if (std::optional<std::string> wrong = ReadLine(text.substr(0, end), number, home, file))
      file.problems.push_back({number, std::move(*wrong)});
    // A last line without '\n' is consumed whole, and a final '\n' ends the loop without an extra
    // empty line; a '\r' from CRLF text is trimmed as blank.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return file;
}

}  // namespace vyn::rip
