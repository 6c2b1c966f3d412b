/*
 * Turns vynrip's arguments into Options: the first argument names the command, and the rest are
 * options checked against what that command takes. Settings shared with the config file go through
 * Choose and SetOption and are marked in options.given. Track lists go through ParseTrackList, and
 * other flags set their fields directly. The first problem found returns an E_INVALIDARG error
 * with a message for the user.
 */
#include "tools/vynrip/command_line.h"

#include "tools/vynrip/option_values.h"

namespace vyn::rip {
namespace {

Error Wrong(std::string message) {
  return Error{E_INVALIDARG, std::move(message)};
}

// Sets `key` from the value after `option`, as the config file would.
Result<void> Choose(Options& options,
                    SettingKey key,
                    const std::string& option,
                    const std::optional<std::string>& text) {
  // A missing value is passed as empty, so SetOption's own message says what is needed, prefixed
  // here with the option as typed.
  Result<void> set = SetOption(options, key, text.value_or(""));
  if (!set)
    return Wrong(option + " needs " + set.error().message);
  // Marks the setting as given on the command line.
  options.given.insert(key);
  return Ok();
}

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "drives")
    return Command::kDrives;
  if (name == "toc")
    return Command::kToc;
  if (name == "cddb")
    return Command::kCddb;
  if (name == "rip")
    return Command::kRip;
  if (name == "config")
    return Command::kConfig;
  return std::nullopt;
}

// Which options a command takes.
bool Takes(Command command, std::string_view option) {
  // --help, -h and --image are taken by every command, and -d or --drive by every command except
  // drives.
  if (option == "--help" || option == "-h" || option == "--image")
    return true;
  if (option == "-d" || option == "--drive")
    return command != Command::kDrives;
  // config shows what a rip with the same options would use.
  return command == Command::kRip || command == Command::kConfig;
}

}  // namespace

// Splits on commas; each item is a single number or first-last, so "1,3-5" gives {1,1} and {3,5}.
Result<std::vector<TrackRange>> ParseTrackList(std::string_view text) {
  std::vector<TrackRange> ranges;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    std::size_t dash = item.find('-');
    std::optional<int> first = PositiveNumber(item.substr(0, dash));
    // With no dash, the item is a one-track range running from first to first.
    std::optional<int> last =
        dash == std::string_view::npos ? first : PositiveNumber(item.substr(dash + 1));
    if (!first || !last)
      return Wrong("'" + std::string(item) + "' is not a track number or range like 3-5");
    // "5-3" is rejected, while "3-3" is accepted.
    if (*last < *first)
      return Wrong("the range '" + std::string(item) + "' runs backwards");
    ranges.push_back({*first, *last});
    if (comma == std::string_view::npos)
      return ranges;
    text.remove_prefix(comma + 1);
  }
}

bool IsSelected(const std::vector<TrackRange>& ranges, int number) {
  // An empty list selects every track.
  if (ranges.empty())
    return true;
  for (const TrackRange& range : ranges) {
    if (number >= range.first && number <= range.last)
      return true;
  }
  return false;
}

Result<Options> ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  if (arguments.empty())
    return Wrong("no command given");
  // "help" counts only as the first argument; later it falls to the unexpected-argument error.
  if (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
    options.help = true;
    return options;
  }
  std::optional<Command> command = CommandNamed(arguments[0]);
  if (!command)
    return Wrong("unknown command '" + arguments[0] + "'");
  options.command = *command;

  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // A dash-led argument the command does not take is rejected with the command's name; other
    // arguments go on to the checks below.
    if (!Takes(options.command, option) && option.rfind("-", 0) == 0)
      return Wrong("'" + arguments[0] + "' has no option '" + option + "'");
    // Consumes the next argument by advancing i, so the loop skips it; at the end of the list it
    // returns nothing and consumes nothing. The next argument is taken even when it starts with
    // '-'.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size())
        return std::nullopt;
      return arguments[++i];
    };
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "-d" || option == "--drive") {
      if (Result<void> chosen = Choose(options, SettingKey::kDrive, option, value()); !chosen)
        return chosen.error();
    } else if (option == "-t" || option == "--tracks") {
      std::optional<std::string> text = value();
      if (!text)
        return Wrong(option + " needs a list of tracks, like 1,3-5");
      auto tracks = ParseTrackList(*text);
      if (!tracks)
        return tracks.error();
      // A later -t replaces an earlier list instead of adding to it.
      options.tracks = std::move(*tracks);
    } else if (option == "-o" || option == "--output") {
      if (Result<void> chosen = Choose(options, SettingKey::kOutput, option, value()); !chosen)
        return chosen.error();
    } else if (option == "--template") {
      if (Result<void> chosen = Choose(options, SettingKey::kTemplate, option, value()); !chosen)
        return chosen.error();
    } else if (option == "--image") {
      std::optional<std::string> text = value();
      if (!text || text->empty())
        return Wrong("--image needs a disc image, like sample.cue");
      // --image may be given several times; each disc image is appended.
      options.images.push_back(*text);
    } else if (option == "--jitter") {
      options.jitter = true;
    } else if (option == "--speed") {
      std::optional<std::string> text = value();
      // "max" gives a default ReadSpeed; a positive number gives that factor; a missing value or
      // any other text fails.
      if (text && *text == "max") {
        options.speed = ReadSpeed{};
      } else if (std::optional<int> factor = text ? PositiveNumber(*text) : std::nullopt) {
        options.speed = ReadSpeed{*factor};
      } else {
        return Wrong("--speed needs a factor like 8, or 'max'");
      }
    } else if (option == "--format" || option == "-f") {
      if (Result<void> chosen = Choose(options, SettingKey::kFormat, option, value()); !chosen)
        return chosen.error();
    } else if (option == "--quality" || option == "-q") {
      if (Result<void> chosen = Choose(options, SettingKey::kQuality, option, value()); !chosen)
        return chosen.error();
    } else if (option == "--offset") {
      if (Result<void> chosen = Choose(options, SettingKey::kReadOffset, option, value()); !chosen)
        return chosen.error();
    } else if (option == "--secure" || option == "--no-secure") {
      // Whichever of --secure and --no-secure comes last wins, and either one marks the setting as
      // given.
      options.secure = option == "--secure";
      options.given.insert(SettingKey::kSecure);
    } else if (option == "--no-accuraterip") {
      options.accuraterip = false;
    } else if (option == "--no-tags") {
      options.tags = false;
    } else if (option == "--no-cddb") {
      options.cddb = false;
    } else if (option == "--overwrite") {
      // The later of --overwrite and --no-overwrite wins.
      options.overwrite = OverwritePolicy::kReplace;
    } else if (option == "--no-overwrite") {
      options.overwrite = OverwritePolicy::kKeep;
    } else {
      return Wrong("unexpected argument '" + option + "'");
    }
  }
  // Checked after every argument has been read, so the order of --quality and --format does not
  // matter.
  if (options.quality && !IsEncoded(options.format))
    return Wrong("--quality applies to flac, mp3 and opus, not to wav");
  return options;
}

}  // namespace vyn::rip
