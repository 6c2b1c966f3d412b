// vynrip's command line: which command, which drive and tracks, where the
// files go, in which format, and how an existing file is treated. Parsing only; nothing here
// touches the control. The config file (settings.h) fills in what the command line leaves.
//
// Immutable values; thread-safe.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/result.h"
#include "tools/vynrip/output_format.h"
#include "tools/vynrip/setting_key.h"

namespace vyn::rip {

enum class Command { kNone, kDrives, kToc, kCddb, kRip, kConfig };

enum class OverwritePolicy {
  kAsk,      // ask on the terminal; keep the file when there is none to ask
  kReplace,  // --overwrite
  kKeep,     // --no-overwrite: existing files are skipped
};

// An inclusive range of track numbers, from 1.
struct TrackRange {
  int first = 0;
  int last = 0;
  friend bool operator==(const TrackRange&, const TrackRange&) = default;
};

// The read speed: a multiple of the audio rate, or the drive's maximum.
struct ReadSpeed {
  int factor = -1;  // -1: maximum
};

// The read offsets the control accepts, in stereo samples.
inline constexpr int kMaxReadOffset = 5880;

struct Options {
  Command command = Command::kNone;
  bool help = false;  // --help: show the command's usage and stop
  int drive = 1;
  std::vector<TrackRange> tracks;  // empty: every audio track
  std::string output_dir = ".";
  std::string name_template;  // empty: "Track NN"
  bool jitter = false;
  std::optional<ReadSpeed> speed;
  OverwritePolicy overwrite = OverwritePolicy::kAsk;
  OutputFormat format = OutputFormat::kFlac;
  std::optional<float> quality;  // --quality: the encoder's VBR setting
  bool tags = true;              // --no-tags clears it
  bool cddb = true;              // --no-cddb clears it: no lookup at all
  int read_offset = 0;           // --offset: the drive's read offset, in stereo samples
  bool secure = false;           // --secure: every chunk read until two reads agree
  bool accuraterip = true;       // --no-accuraterip clears it: no database lookup
  // Set only by the config file; they reach the control and the lookup
  // through their environment variables. Empty: the built-in server or
  // address.
  std::string cddb_server;
  std::string cddb_email;
  std::string accuraterip_server;
  std::vector<std::string> images;  // --image: disc images played in place of the drives
  std::set<SettingKey> given;       // the settings the command line chose
};

// Parses the arguments after the program's name. The error's message is
// for the user, without a "vynrip:" prefix.
Result<Options> ParseCommandLine(const std::vector<std::string>& arguments);

// "1,3-5" → {1-1, 3-5}. Numbers from 1; a range's ends in order.
Result<std::vector<TrackRange>> ParseTrackList(std::string_view text);

// True when `number` is in one of `ranges` (an empty list selects all).
bool IsSelected(const std::vector<TrackRange>& ranges, int number);

}  // namespace vyn::rip
