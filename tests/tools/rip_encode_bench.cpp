// What an encoded rip costs, seen from the user's side: vynrip run as a
// process against the virtual drive, timed from start to exit, with its
// peak RSS.
//
//  (a) the disc ripped to FLAC (-q 5) and to MP3 (-q 2), against the
//      reference encoders alone on the same PCM (`flac -5` over the WAV
//      files of a WAV rip, `lame -V2` over each of them): the rip should
//      cost at most 1.1x the reference's time;
//  (b) the disc ripped to FLAC from a drive modelled at 48x
//      (VYN_VIRTUAL_SPEED=48): it should take at most 1.05x the drive's own
//      read time of the disc, and the ripper's peak RSS stay under 64 MB.
//      A WAV rip from the same drive shows what reading alone costs, so
//      the difference is what encoding adds.
//
// It prints the figures and the ratios, and fails only when something
// could not be run at all.
//
//   rip_encode_bench [--minutes M] [--tracks N] [--folder DIR]
//
// Defaults: a 10-minute disc of 10 tracks (VYN_BENCH_MINUTES overrides
// the length; 74 is a full disc), in the system's temporary folder. The
// synthetic disc's audio is the virtual drive's position pattern.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "virtual/read_timing.h"
#include "virtual/synthetic_image_writer.h"

extern char** environ;

namespace vyn {
namespace {

struct Timed {
  int status = -1;
  double seconds = 0;
  double cpu_seconds = 0;
  double peak_rss_mb = 0;
};

// Runs one program to its end with `extra` added to the environment; its
// output goes to `log`.
Timed RunTimed(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& extra,
               const std::string& log) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos)
      merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : extra)
    merged[name] = value;
  std::vector<std::string> environment;
  for (const auto& [name, value] : merged)
    environment.push_back(name + "=" + value);
  std::vector<char*> env_pointers;
  for (std::string& entry : environment)
    env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> arg_pointers;
  for (std::string& arg : args)
    arg_pointers.push_back(arg.data());
  arg_pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Timed timed;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, arg_pointers[0], &actions, nullptr, arg_pointers.data(),
                   env_pointers.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return timed;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid)
    return timed;
  timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  timed.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  timed.peak_rss_mb = usage.ru_maxrss / 1024.0;
  timed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return timed;
}

// Several runs one after another count as one (the reference MP3 encoder
// takes one file at a time).
void Add(Timed& total, const Timed& one) {
  total.status = total.status <= 0 ? one.status : total.status;
  total.seconds += one.seconds;
  total.cpu_seconds += one.cpu_seconds;
  total.peak_rss_mb = std::max(total.peak_rss_mb, one.peak_rss_mb);
}

void Print(const char* name, const Timed& timed, double audio_seconds) {
  std::printf("%-34s %7.2f s (CPU %7.2f s) %6.1fx real time  peak RSS %6.1f MB\n", name,
              timed.seconds, timed.cpu_seconds, audio_seconds / timed.seconds, timed.peak_rss_mb);
}

void PrintRatio(const char* what, double ratio, double ceiling) {
  std::printf("  %-52s %5.3f (at most %.2f: %s)\n", what, ratio, ceiling,
              ratio <= ceiling ? "met" : "NOT MET");
}

bool Failed(const char* name, const Timed& timed, const std::string& log) {
  if (timed.status == 0)
    return false;
  std::fprintf(stderr, "%s failed (status %d); see %s\n", name, timed.status, log.c_str());
  return true;
}

std::string Argument(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == name)
      return argv[i + 1];
  }
  return fallback;
}

int Run(int minutes, int tracks, const std::string& root) {
  const std::string folder = root + "/vyn-encode-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::int32_t frames = minutes * 60 * 75;
  std::string description = "synthetic:";
  for (int i = 0; i < tracks; ++i) {
    const std::int32_t length = frames / tracks + (i == 0 ? frames % tracks : 0);
    description += (i ? ",a" : "a") + std::to_string(length);
  }
  auto cue = virtual_drive::WriteSyntheticImage(description, folder, "disc");
  if (!cue) {
    std::fprintf(stderr, "cannot write the image: %s\n", cue.error().message.c_str());
    return 1;
  }
  const double audio_seconds = frames / 75.0;
  const std::string log = folder + "/bench.log";
  const std::map<std::string, std::string> environment = {
      {"VYN_REGISTRY", folder + "/classes.reg"},
      {"LD_LIBRARY_PATH", VYN_VIRTUAL_DIR},
      {"VYN_VIRTUAL_DRIVES", *cue},
      {"VYN_CDDB_SERVER", "127.0.0.1:9"},         // never asked: every rip has --no-cddb
      {"VYN_ACCURATERIP_SERVER", "127.0.0.1:9"},  // refused at once
      {"XDG_CONFIG_HOME", folder + "/config"},    // no config file: the defaults alone
  };
  for (const char* module : {VYN_CONTROL_MODULE, VYN_ENCODER_MODULE}) {
    if (Failed("vynregsvr", RunTimed({VYN_REGSVR, module}, environment, log), log))
      return 1;
  }
  std::printf("disc: %d min, %d tracks, %d sectors (%.0f MB); work in %s\n", minutes, tracks,
              frames, frames * 2352 / 1e6, folder.c_str());

  auto rip = [&](const char* format, const char* quality, const std::string& out,
                 std::map<std::string, std::string> env) {
    env.insert(environment.begin(), environment.end());
    std::vector<std::string> argv = {VYN_RIP, "rip", "--no-cddb", "--overwrite",
                                     "-o",    out,   "--format",  format};
    if (quality)
      argv.insert(argv.end(), {"--quality", quality});
    return RunTimed(argv, env, log);
  };

  // The PCM the reference encoders read: the WAV rip's audio files (not
  // its log, report and cue sheet).
  const std::string wav_folder = folder + "/wav";
  const Timed wav = rip("wav", nullptr, wav_folder, {});
  if (Failed("the WAV rip", wav, log))
    return 1;
  std::vector<std::string> wav_files;
  for (const auto& entry : std::filesystem::directory_iterator(wav_folder)) {
    if (entry.path().extension() == ".wav")
      wav_files.push_back(entry.path().string());
  }
  std::sort(wav_files.begin(), wav_files.end());

  std::vector<std::string> flac_argv = {"flac",          "-5", "-f", "-s", "--output-prefix",
                                        folder + "/ref-"};
  flac_argv.insert(flac_argv.end(), wav_files.begin(), wav_files.end());
  ::sync();
  const Timed flac_reference = RunTimed(flac_argv, {}, log);
  if (Failed("flac -5", flac_reference, log))
    return 1;
  ::sync();
  const Timed flac_rip = rip("flac", "5", folder + "/flac", {});
  if (Failed("the FLAC rip", flac_rip, log))
    return 1;

  Timed lame_reference;
  for (const std::string& file : wav_files) {
    const Timed one = RunTimed({"lame", "-V2", "--quiet", file, folder + "/ref.mp3"}, {}, log);
    if (Failed("lame -V2", one, log))
      return 1;
    Add(lame_reference, one);
  }
  ::sync();
  const Timed mp3_rip = rip("mp3", "2", folder + "/mp3", {});
  if (Failed("the MP3 rip", mp3_rip, log))
    return 1;

  ::sync();
  const Timed drive_rip = rip("flac", "5", folder + "/flac48", {{"VYN_VIRTUAL_SPEED", "48"}});
  if (Failed("the FLAC rip at 48x", drive_rip, log))
    return 1;
  // Reading alone from the same drive: what the rip costs without encoding.
  const Timed drive_wav = rip("wav", nullptr, folder + "/wav48", {{"VYN_VIRTUAL_SPEED", "48"}});
  if (Failed("the WAV rip at 48x", drive_wav, log))
    return 1;
  // The drive's own read time: every sector once at 48x, one seek to start.
  const double read_seconds =
      std::chrono::duration<double>(virtual_drive::ReadTiming::TransferTime(frames, 48) +
                                    virtual_drive::kSeekCost)
          .count();

  Print("rip to WAV (the control alone)", wav, audio_seconds);
  Print("flac -5 over the WAV files", flac_reference, audio_seconds);
  Print("rip to FLAC -q 5", flac_rip, audio_seconds);
  Print("lame -V2 over the WAV files", lame_reference, audio_seconds);
  Print("rip to MP3 -q 2", mp3_rip, audio_seconds);
  Print("rip to FLAC -q 5 from a 48x drive", drive_rip, audio_seconds);
  Print("rip to WAV from a 48x drive", drive_wav, audio_seconds);
  std::printf("%-34s %7.2f s\n", "the 48x drive's read time", read_seconds);
  std::printf("ratios:\n");
  PrintRatio("(a) rip to FLAC / flac -5", flac_rip.seconds / flac_reference.seconds, 1.1);
  PrintRatio("(a) rip to MP3 / lame -V2", mp3_rip.seconds / lame_reference.seconds, 1.1);
  PrintRatio("(b) rip to FLAC at 48x / the drive's read time", drive_rip.seconds / read_seconds,
             1.05);
  std::printf("  %-52s %5.3f (reading alone, for comparison)\n",
              "    rip to WAV at 48x / the drive's read time", drive_wav.seconds / read_seconds);
  const double peak = std::max({flac_rip.peak_rss_mb, mp3_rip.peak_rss_mb, drive_rip.peak_rss_mb});
  std::printf("  %-52s %5.1f MB (under 64 MB: %s)\n", "peak RSS of the ripping process", peak,
              peak < 64 ? "met" : "NOT MET");
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace vyn

int main(int argc, char** argv) {
  const char* env_minutes = std::getenv("VYN_BENCH_MINUTES");
  const int minutes =
      std::atoi(vyn::Argument(argc, argv, "--minutes", env_minutes ? env_minutes : "10").c_str());
  const int tracks = std::atoi(vyn::Argument(argc, argv, "--tracks", "10").c_str());
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = vyn::Argument(argc, argv, "--folder", tmp && *tmp ? tmp : "/tmp");
  if (minutes < 1 || minutes > 80 || tracks < 1 || tracks > 99) {
    std::fprintf(stderr,
                 "usage: rip_encode_bench [--minutes 1-80] [--tracks 1-99] [--folder DIR]\n");
    return 2;
  }
  return vyn::Run(minutes, tracks, folder);
}
