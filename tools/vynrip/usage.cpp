/*
 * Returns the help text for one command. kNone, like any enumerator the switch does not list,
 * falls through to the general usage that names every command. The text is only returned; printing
 * it is left to the caller.
 */
#include "tools/vynrip/usage.h"

namespace vyn::rip {

// Each case returns at once, so no case falls into the next. Each text ends with a newline.
std::string UsageText(Command command) {
  switch (command) {
    case Command::kDrives:
      // The blank line comes between the synopsis and the description, in every case.
      return "usage: vynrip drives [--image FILE]\n"
             "\n"
             "Lists the CD drives the control finds, with their numbers for -d.\n";
    case Command::kToc:
      return "usage: vynrip toc [-d N] [--image FILE]\n"
             "\n"
             "Shows the disc in drive N (default 1): each track's number, start,\n"
             "duration, size and whether it is audio, and the disc's ids: CDDB,\n"
             "AccurateRip (id1-id2-cddb, with its track count) and MusicBrainz.\n";
    case Command::kCddb:
      return "usage: vynrip cddb [-d N] [--image FILE]\n"
             "\n"
             "Looks the disc in drive N up on the CDDB server and shows the records\n"
             "found and the text of the active one. VYN_CDDB_SERVER (host[:port]) and\n"
             "VYN_CDDB_EMAIL choose the server and the contact address; http_proxy is\n"
             "used when set.\n";
    case Command::kRip:
      // The option lines continue with 18 spaces, the width of "usage: vynrip rip ", so each
      // bracketed group lines up under the first one. A description that runs on indents 19
      // spaces, matching "  -t LIST" plus its padding.
      return "usage: vynrip rip [-d N] [-t 1,3-5] [-o DIR] [-f flac|mp3|opus|wav] [-q Q]\n"
             "                  [--no-tags] [--no-cddb] [--template T] [--jitter]\n"
             "                  [--speed S|max] [--offset N] [--secure|--no-secure]\n"
             "                  [--no-accuraterip] [--no-overwrite|--overwrite]\n"
             "                  [--image FILE]\n"
             "\n"
             "Rips audio tracks of drive N (default 1) into DIR (default the current\n"
             "folder), as one batch.\n"
             "  -t LIST          tracks to rip, like 1,3-5 (default: every audio track)\n"
             "  -o DIR           the folder for the files; made when missing\n"
             "  -f, --format F   flac (default), mp3, opus: through the encoders\n"
             "                   (register them: vynregsvr path/to/libvynenc.so), tagged\n"
             "                   from the disc's CDDB record; wav: the control's own WAV\n"
             "                   files, untagged\n"
             "  -q, --quality Q  the encoder's quality: FLAC compression level 0-8, MP3\n"
             "                   VBR quality 0 (best) to 9.999, Opus quality 0-10\n"
             "  --no-tags        write no tags\n"
             "  --no-cddb        no CDDB lookup: untagged files named \"Track NN\"\n"
             "  --template T     names from the disc's CDDB record: %1 artist, %2 title,\n"
             "                   %3 album, %4 year, %5 genre, %6 track number, %7 disc id;\n"
             "                   default \"Track NN\"\n"
             "  --jitter         jitter correction (slower; notices when a chunk cannot\n"
             "                   be aligned)\n"
             "  --speed S        read speed factor, or max\n"
             "  --offset N       the drive's read offset in samples (-5880 to 5880): the\n"
             "                   audio is shifted by N so the files hold the disc's true\n"
             "                   samples; what lies outside the audio comes as silence\n"
             "  --secure         read every chunk until two reads agree (slower); a\n"
             "                   sector that never agrees is listed as unreadable\n"
             "  --no-secure      read each chunk once, whatever the config file says\n"
             "  --no-accuraterip do not look the checksums up in the AccurateRip database\n"
             "  --overwrite      replace existing files without asking\n"
             "  --no-overwrite   skip tracks whose file exists\n"
             "  --image FILE     rip a disc image (a cue sheet) played by a virtual drive\n"
             "                   in place of the machine's drives; given twice, the\n"
             "                   second is drive 2\n"
             "An encoded rip looks the disc up on the CDDB server first\n"
             "(VYN_CDDB_SERVER, VYN_CDDB_EMAIL, http_proxy); when that fails it warns\n"
             "and rips untagged with \"Track NN\" names. A WAV rip looks up only for\n"
             "--template, and fails when it cannot.\n"
             "Without --overwrite or --no-overwrite, an existing file is asked about on\n"
             "the terminal (kept when there is none): a kept WAV file ends the batch, a\n"
             "kept encoded file leaves its track out and the rest is ripped. Ctrl-C\n"
             "cancels; the file being written stays valid and holds what was read.\n"
             "Beside the files go rip.log (how the disc was read, each track's CRC32,\n"
             "AccurateRip checksums and verdict, unreadable sectors), rip.json (the same\n"
             "for programs) and a cue sheet named after the album or the disc id. The\n"
             "checksums are looked up in the AccurateRip database\n"
             "(VYN_ACCURATERIP_SERVER, host[:port]); without a network the log says so.\n"
             "Defaults for -d, --offset, -f, -q, --template, -o and --secure, and the\n"
             "CDDB and AccurateRip servers, may be kept in the config file\n"
             "$XDG_CONFIG_HOME/vyn/vynrip.conf (~/.config/vyn/vynrip.conf); options\n"
             "win over it. vynrip config shows what a rip would use.\n"
             "Exit status: 0 when every track was ripped, 1 on an error or a kept file,\n"
             "3 when the rip finished but some sector stayed unreadable (its audio is\n"
             "silence), 130 when cancelled, 2 for a wrong command line.\n";
    case Command::kConfig:
      return "usage: vynrip config [rip's options]\n"
             "\n"
             "Shows the settings a rip with the same options would use, one a line,\n"
             "each with where it came from: the command line, an environment variable\n"
             "(VYN_CDDB_SERVER, VYN_CDDB_EMAIL, VYN_ACCURATERIP_SERVER), a line of the\n"
             "config file (FILE:LINE) or the default; and which config file was read.\n"
             "\n"
             "The config file is $XDG_CONFIG_HOME/vyn/vynrip.conf, or\n"
             "~/.config/vyn/vynrip.conf when XDG_CONFIG_HOME is not set. It holds\n"
             "key = value lines; # starts a comment line. The keys: drive, offset,\n"
             "format, quality, template, output, secure (yes/no), cddb-server\n"
             "(host[:port]), cddb-email, accuraterip-server (host[:port]). A value in\n"
             "double quotes keeps its spaces; ~/ at the start of output is the home\n"
             "folder. The command line wins over the environment, which wins over the\n"
             "file. A bad line is reported with its file and line and ignored.\n";
    // Breaks out so that kNone shares the general text below instead of keeping a second copy of
    // it.
    case Command::kNone:
      break;
  }
  // Reached for kNone and for any Command value without a case of its own.
  return "usage: vynrip COMMAND [options]\n"
         "\n"
         "Commands:\n"
         "  drives   list the CD drives\n"
         "  toc      show the tracks of a disc\n"
         "  cddb     look a disc up on the CDDB server\n"
         "  rip      rip tracks to FLAC, MP3, Opus or WAV files\n"
         "  config   show the settings a rip would use and where each came from\n"
         "\n"
         "vynrip COMMAND --help shows a command's options; every command takes\n"
         "--image FILE to use a disc image (a cue sheet) in place of the machine's\n"
         "drives. The control must be registered first: vynregsvr path/to/libvynctl.so.\n";
}

}  // namespace vyn::rip
