// vynrip as a user runs it: a process, with the control registered into a
// private registry and the virtual drive serving a disc image, judged by
// its output, the files it leaves and its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/support/cddb_fixtures.h"
#include "tests/support/file_bytes.h"
#include "tests/support/wait_until.h"
#include "tests/support/wav_reader.h"
#include "tests/tools/child_process.h"
#include "tests/tools/vynrip_fixture.h"
#include "virtual/synthetic_image_writer.h"

namespace vyn::testing {
namespace {

using std::chrono::seconds;

// A rip that loses or shifts a sample, misnames a file or reports success
// wrongly: every track's WAV data equals the disc image's bytes.
TEST_F(VynRipTest, RipsEveryTrackByteExactWithPlainProgress) {
  ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string first = output_ + "/Track 01.wav";
  const std::string second = output_ + "/Track 02.wav";
  for (const std::string& line :
       {"track 1 (1 of 2): ripping to " + first, std::string("track 1: 0%"),
        std::string("track 1: done"), std::string("batch: 1 of 2 done"),
        "track 2 (2 of 2): ripping to " + second, std::string("batch: 2 of 2 done"),
        "Ripped 2 of 2 tracks into " + output_}) {
    EXPECT_TRUE(Contains(run.out, line + "\n")) << line << "\n" << run.out;
  }
  EXPECT_FALSE(Contains(run.out, "\033[")) << "no terminal codes into a pipe";
  std::string why;
  auto one = ReadCdWav(first, &why);
  ASSERT_TRUE(one) << why;
  EXPECT_TRUE(*one == TrackBytes(0, 150));
  auto two = ReadCdWav(second, &why);
  ASSERT_TRUE(two) << why;
  EXPECT_TRUE(*two == TrackBytes(150, 75));
}

// A track list that is ignored, or a relative folder that drifts as the
// control changes the current directory, puts files in the wrong place.
TEST_F(VynRipTest, RipsOnlyTheSelectedTracksIntoARelativeFolder) {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
  ToolRun run = Rip({"rip", "--format", "wav", "-t", "2", "-o", "nested/out", "--overwrite"});
  std::filesystem::current_path(old);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(std::filesystem::exists(directory_ + "/nested/out/Track 01.wav"));
  std::string why;
  auto two = ReadCdWav(directory_ + "/nested/out/Track 02.wav", &why);
  ASSERT_TRUE(two) << why;
  EXPECT_TRUE(*two == TrackBytes(150, 75));
  EXPECT_TRUE(Contains(run.out, "Ripped 1 of 1 tracks")) << run.out;
}

// The listing commands show what the control reports, and a drive without
// a disc is an error, not an empty success.
TEST_F(VynRipTest, DrivesAndTocShowTheDisc) {
  drives_ = cue_ + ";empty";
  ToolRun drives = Rip({"drives"});
  EXPECT_EQ(drives.status, 0) << drives.err;
  EXPECT_TRUE(Contains(drives.out, "1: ")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "(2 tracks, 0:03)")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "2: ")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "(no disc)")) << drives.out;

  ToolRun toc = Rip({"toc"});
  EXPECT_EQ(toc.status, 0) << toc.err;
  EXPECT_TRUE(Contains(toc.out, "Tracks: 2, 0:03")) << toc.out;
  // Starts 0 and 150; sizes 150 and 75 sectors in MiB.
  EXPECT_TRUE(Contains(toc.out, "00:00.00 0")) << toc.out;
  EXPECT_TRUE(Contains(toc.out, "00:02.00 150")) << toc.out;
  EXPECT_TRUE(Contains(toc.out, "0.34  yes")) << toc.out;
  EXPECT_TRUE(Contains(toc.out, "0.17  yes")) << toc.out;
  // Starts at 2 and 4 s with the lead-in, 3 s long, 2 tracks.
  EXPECT_TRUE(Contains(toc.out, "CDDB disc id: 06000302\n")) << toc.out;

  ToolRun empty = Rip({"toc", "-d", "2"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_TRUE(Contains(empty.err, "vynrip: drive 2 has no disc")) << empty.err;
}

// A disc numbered from 2, as the later discs of a set are: a listing or a
// track list by position shows a phantom track 1, shifts every row, loses
// the last track and names files after the wrong number.
TEST_F(VynRipTest, ADiscNumberedFromTwoKeepsItsNumbers) {
  std::string description = "synthetic:@2:a20";
  for (int length = 21; length <= 29; ++length)
    description += ",a" + std::to_string(length);
  auto cue = virtual_drive::WriteSyntheticImage(description, directory_, "later");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  const std::vector<std::uint8_t> bin = FileBytes(directory_ + "/later.bin");

  ToolRun toc = Rip({"toc"});
  EXPECT_EQ(toc.status, 0) << toc.err;
  EXPECT_TRUE(Contains(toc.out, "Tracks: 10, 0:03")) << toc.out;
  EXPECT_TRUE(Contains(toc.out, "\n    2  00:00.00 0 ")) << toc.out;
  EXPECT_TRUE(Contains(toc.out, "\n   11  00:02.66 216 ")) << toc.out;
  EXPECT_FALSE(Contains(toc.out, "\n    1  ")) << toc.out;

  ToolRun last = Rip({"rip", "--format", "wav", "-t", "11", "-o", output_, "--overwrite"});
  ASSERT_EQ(last.status, 0) << last.out << last.err;
  EXPECT_TRUE(Contains(last.out, "track 11: done")) << last.out;
  std::string why;
  auto eleven = ReadCdWav(output_ + "/Track 11.wav", &why);
  ASSERT_TRUE(eleven) << why;
  const auto first_byte = bin.begin() + 216 * static_cast<std::ptrdiff_t>(kSectorBytes);
  EXPECT_TRUE(*eleven == std::vector<std::uint8_t>(first_byte, bin.end()));

  ToolRun missing = Rip({"rip", "--format", "wav", "-t", "1", "-o", output_});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Contains(missing.err, "vynrip: there is no track 1 (the disc has tracks 2 to 11)"))
      << missing.err;
}

// Help, wrong command lines and the control's errors each give their own
// status and a text that says what is wrong.
TEST_F(VynRipTest, HelpAndErrorsGiveTheirStatusAndText) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } kCases[] = {
      {{"--help"}, 0, "usage: vynrip COMMAND"},
      {{"rip", "--help"}, 0, "usage: vynrip rip [-d N]"},
      {{"toc", "--help"}, 0, "usage: vynrip toc [-d N]"},
      {{"cddb", "--help"}, 0, "usage: vynrip cddb [-d N]"},
      {{"drives", "--help"}, 0, "usage: vynrip drives"},
      {{"config", "--help"}, 0, "usage: vynrip config [rip's options]"},
      {{}, 2, "vynrip: no command given"},
      {{"frobnicate"}, 2, "vynrip: unknown command 'frobnicate'"},
      {{"drives", "-t", "1"}, 2, "'drives' has no option '-t'"},
      {{"rip", "--format", "wav", "-t", "3-1"}, 2, "runs backwards"},
      {{"rip", "--format", "wav", "--speed", "fast"}, 2, "--speed needs"},
      {{"rip", "--format", "wav", "-t", "5", "-o", "x"},
       1,
       "vynrip: there is no track 5 (the disc has 2)"},
      {{"toc", "-d", "3"}, 1, "vynrip: there is no drive 3 (1 drive found)"},
  };
  for (const auto& c : kCases) {
    std::string joined;
    for (const std::string& argument : c.arguments)
      joined += argument + " ";
    SCOPED_TRACE(joined);
    ToolRun run = Rip(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out + run.err, c.says)) << run.out << run.err;
  }
}

// Without registration a host cannot create the control; vynrip must say
// so and fail rather than report an empty machine.
TEST_F(VynRipTest, UnregisteredControlIsReported) {
  ToolRun unregistered = Tool({VYN_REGSVR, "-u", VYN_CONTROL_MODULE});
  ASSERT_EQ(unregistered.status, 0);
  ToolRun run = Rip({"drives"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.err, "not registered")) << run.err;
}

// The CDDB paths as a user meets them: the lookup lists every record with
// the first active, a template names the files from that record (with the
// characters a file name cannot hold replaced) while the audio stays
// exact, and a server that refuses is an error that names the lookup,
// with no file made.
TEST_F(VynRipTest, CddbLookupAndTemplateNamesComeFromTheServer) {
  TestCddbServer server(
      FixtureResponder("211 Found inexact matches, list follows (until terminating `.')\n"
                       "rock 7a0b4c0d Some Artist / Some Album\n"
                       "jazz 7a0b4c0d Other Artist / Other Album\n"
                       ".\n"));
  extra_environment_ = {{"VYN_CDDB_SERVER", server.address()}, {"http_proxy", ""}};

  ToolRun lookup = Rip({"cddb"});
  ASSERT_EQ(lookup.status, 0) << lookup.out << lookup.err;
  EXPECT_TRUE(Contains(lookup.out, "Records: 2\n")) << lookup.out;
  EXPECT_TRUE(Contains(lookup.out, "1: Some Artist / Some Album  (active)\n")) << lookup.out;
  EXPECT_TRUE(Contains(lookup.out, "2: Other Artist / Other Album\n")) << lookup.out;
  EXPECT_TRUE(Contains(lookup.out, "TTITLE1=Second: Song?\n")) << lookup.out;

  ToolRun named =
      Rip({"rip", "--format", "wav", "-o", output_, "--overwrite", "--template", "%1 - %6 %2"});
  ASSERT_EQ(named.status, 0) << named.out << named.err;
  std::string why;
  auto one = ReadCdWav(output_ + "/Some Artist - 01 First Song.wav", &why);
  ASSERT_TRUE(one) << why << "\n" << named.out;
  EXPECT_TRUE(*one == TrackBytes(0, 150));
  auto two = ReadCdWav(output_ + "/Some Artist - 02 Second_ Song_.wav", &why);
  ASSERT_TRUE(two) << why << "\n" << named.out;
  EXPECT_TRUE(*two == TrackBytes(150, 75));
  // The cue sheet carries the record's titles as they are, unlike names.
  std::ifstream sheet(output_ + "/Some Artist - Some Album.cue");
  const std::string cue((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
  for (const char* line : {"PERFORMER \"Some Artist\"\nTITLE \"Some Album\"\n",
                           "FILE \"Some Artist - 01 First Song.wav\" WAVE\n  TRACK 01 AUDIO\n"
                           "    TITLE \"First Song\"\n    INDEX 01 00:00:00\n",
                           "  TRACK 02 AUDIO\n    TITLE \"Second: Song?\"\n"}) {
    EXPECT_TRUE(Contains(cue, line)) << line << "\n" << cue;
  }

  TestCddbServer refusing(
      [](const std::string&) { return ServerReply{"HTTP/1.0 404 Not Found\r\n\r\n"}; });
  extra_environment_["VYN_CDDB_SERVER"] = refusing.address();
  const std::string elsewhere = directory_ + "/unnamed";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"cddb"},
        std::vector<std::string>{"rip", "--format", "wav", "-o", elsewhere, "--template", "%2"}}) {
    ToolRun failed = Rip(arguments);
    EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
    EXPECT_TRUE(Contains(failed.err, "vynrip: CDDB lookup failed: ")) << failed.err;
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

// Titles from a CDDB server must not steer files out of the folder the
// user named, add folders, carry control characters, or make a name the
// control refuses: every file lands inside -o under its cleaned name with
// the track's exact audio, and the batch succeeds.
TEST_F(VynRipTest, CddbTitlesKeepEveryFileInsideTheOutputFolder) {
  constexpr int kTracks = 8;
  constexpr std::size_t kTrackSectors = 10;
  auto cue = virtual_drive::WriteSyntheticImage("synthetic:a10,a10,a10,a10,a10,a10,a10,a10",
                                                directory_, "hostile");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  const std::vector<std::uint8_t> bin = FileBytes(directory_ + "/hostile.bin");
  ASSERT_EQ(bin.size(), kTracks * kTrackSectors * kSectorBytes);

  const struct {
    std::string title;  // as the server sends it (Windows-1252)
    std::string file;   // the name under -o, without ".wav"
  } kTitles[kTracks] = {
      {"..", "__"},
      {"../../../../escape", ".._.._.._.._escape"},
      {"/etc/passwd", "_etc_passwd"},
      {"back\\slash", "back_slash"},
      {"tab\there\x01\x1f\x7f", "tab_here___"},
      {std::string(300, 'a'), std::string(64, 'a')},
      {"Caf\xe9 \x96 \xe0 Paris", "Café – à Paris"},
      {" . ", "_"},
  };
  std::string entry = "# xmcd\r\nDISCID=0a0b0c0d\r\nDTITLE=.. / ../..\r\nDGENRE= Rock \r\n";
  for (int i = 0; i < kTracks; ++i)
    entry += "TTITLE" + std::to_string(i) + "=" + kTitles[i].title + "\r\n";
  TestCddbServer server([&](const std::string& request) {
    if (CommandOf(request).rfind("cddb query ", 0) == 0)
      return ServerReply{HttpOk("200 rock 0a0b0c0d Hostile / Titles\r\n")};
    return ServerReply{HttpOk("210 rock 0a0b0c0d entry follows\r\n" + entry + ".\r\n")};
  });
  extra_environment_ = {{"VYN_CDDB_SERVER", server.address()}, {"http_proxy", ""}};

  // Deep enough that climbing four levels would still land in the test's
  // folder, where the check below would see it.
  const std::string output = directory_ + "/l1/l2/l3/l4/out";
  auto files_under = [](const std::string& root) {
    std::set<std::string> files;
    for (const auto& found : std::filesystem::recursive_directory_iterator(root)) {
      if (found.is_regular_file())
        files.insert(found.path().lexically_normal().string());
    }
    return files;
  };
  const struct {
    const char* name_template;
    std::string folder;  // under -o, from the record's values
  } kRuns[] = {
      {"%2", ""},
      {"%5/%1/%3/%2", "Rock/__/.._../"},
  };
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.name_template);
    const std::set<std::string> before = files_under(directory_);
    ToolRun ripped = Rip(
        {"rip", "--format", "wav", "-o", output, "--overwrite", "--template", run.name_template});
    ASSERT_EQ(ripped.status, 0) << ripped.out << ripped.err;
    EXPECT_TRUE(Contains(ripped.out, "Ripped 8 of 8 tracks into " + output)) << ripped.out;
    std::set<std::string> expected;
    for (int i = 0; i < kTracks; ++i) {
      const std::string file = output + "/" + run.folder + kTitles[i].file + ".wav";
      expected.insert(file);
      std::string why;
      auto audio = ReadCdWav(file, &why);
      ASSERT_TRUE(audio) << why << "\n" << ripped.out;
      auto first = bin.begin() + static_cast<std::ptrdiff_t>(i * kTrackSectors * kSectorBytes);
      EXPECT_TRUE(std::equal(audio->begin(), audio->end(), first) &&
                  audio->size() == kTrackSectors * kSectorBytes)
          << file;
    }
    // Beside the audio, the rip's report and a cue sheet whose name comes
    // from the record too: still inside -o.
    // (The second run replaces those of the first.)
    for (const char* report : {"rip.log", "rip.json", ".. - .._...cue"}) {
      if (!before.count(output + "/" + report))
        expected.insert(output + "/" + report);
    }
    std::set<std::string> made;
    for (const std::string& file : files_under(directory_)) {
      if (!before.count(file))
        made.insert(file);
    }
    EXPECT_EQ(made, expected);
  }
}

// An existing file must never be replaced without consent: with no
// terminal to ask on it is kept and the batch fails; --no-overwrite skips
// it; --overwrite replaces it.
TEST_F(VynRipTest, ExistingFilesFollowTheOverwritePolicy) {
  std::filesystem::create_directories(output_);
  const std::string first = output_ + "/Track 01.wav";
  auto plant = [&] { std::ofstream(first, std::ios::binary) << "keep me"; };
  auto kept = [&] {
    return FileBytes(first) == std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'};
  };

  plant();
  ToolRun asked = Rip({"rip", "--format", "wav", "-o", output_});
  EXPECT_EQ(asked.status, 1) << asked.out << asked.err;
  EXPECT_TRUE(kept());
  EXPECT_TRUE(Contains(asked.err, "exists; kept (no terminal to ask")) << asked.err;
  EXPECT_TRUE(Contains(asked.out, "error: track 1: Cancelled by user.")) << asked.out;
  EXPECT_TRUE(Contains(asked.out, "track 2: not ripped")) << asked.out;

  ToolRun skipped = Rip({"rip", "--format", "wav", "-o", output_, "--no-overwrite"});
  EXPECT_EQ(skipped.status, 0) << skipped.out << skipped.err;
  EXPECT_TRUE(kept());
  EXPECT_TRUE(Contains(skipped.out, "track 1: " + first + " exists, skipped")) << skipped.out;
  EXPECT_TRUE(Contains(skipped.out, "Ripped 1 of 1 tracks")) << skipped.out;

  ToolRun replaced = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  EXPECT_EQ(replaced.status, 0) << replaced.out << replaced.err;
  std::string why;
  auto one = ReadCdWav(first, &why);
  ASSERT_TRUE(one) << why;
  EXPECT_TRUE(*one == TrackBytes(0, 150));
}

// The interactive side, on a terminal: progress as two bars redrawn in
// place, and an existing file asked about, kept on "n" and replaced on
// "y".
TEST_F(VynRipTest, OnATerminalBarsAreDrawnAndAnExistingFileIsAskedAbout) {
  {
    ChildProcess child({VYN_RIP, "rip", "--format", "wav", "-o", output_, "--overwrite"},
                       Environment(), ChildInput::kTerminal);
    ASSERT_EQ(child.Wait(seconds(60)), 0) << child.out() << child.err();
    EXPECT_TRUE(Contains(child.out(), "\r\033[K")) << "bars redrawn in place";
    EXPECT_TRUE(Contains(child.out(), "2 of 2 done")) << child.out();
    EXPECT_TRUE(Contains(child.out(), " left")) << "the time left beside the bars";
    EXPECT_FALSE(Contains(child.out(), "track 1: 0%")) << "no plain progress lines";
  }
  const std::string first = output_ + "/Track 01.wav";
  for (const std::string answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    std::ofstream(first, std::ios::binary) << "keep me";
    ChildProcess child({VYN_RIP, "rip", "--format", "wav", "-t", "1", "-o", output_}, Environment(),
                       ChildInput::kTerminal);
    ASSERT_TRUE(child.WaitForError(
        [](const std::string& err) { return Contains(err, "overwrite it? [y/N] "); }, seconds(60)))
        << child.err();
    child.Type(answer + "\n");
    const int status = child.Wait(seconds(60));
    std::string why;
    auto ripped = ReadCdWav(first, &why);
    if (answer == "y") {
      EXPECT_EQ(status, 0) << child.out() << child.err();
      ASSERT_TRUE(ripped) << why;
      EXPECT_TRUE(*ripped == TrackBytes(0, 150));
    } else {
      EXPECT_EQ(status, 1) << child.out() << child.err();
      EXPECT_TRUE(FileBytes(first) ==
                  std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    }
  }
}

// A rip killed outright gets no chance to finish its file. Its header
// must still describe the audio written so far, as a WAV file that an
// independent reader (Python's wave module) accepts, holding exactly the
// start of the track.
TEST_F(VynRipTest, AKilledRipLeavesAPlayableFile) {
  ASSERT_TRUE(std::filesystem::exists(VYN_PYTHON3)) << "python3 is needed; see scripts/";
  // Three minutes of audio, read at about 3 MB/s: the kill comes long
  // before the end.
  auto cue = virtual_drive::WriteSyntheticImage("synthetic:a13500", directory_, "long");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  extra_environment_["VYN_VIRTUAL_DELAY_MS"] = "20";
  const std::string wav = output_ + "/Track 01.wav";

  ChildProcess rip({VYN_RIP, "rip", "--format", "wav", "-o", output_, "--overwrite"},
                   Environment());
  WaitUntil(
      FromNow(seconds(60)), [&] { return HeaderDataLength(wav) != 0; },
      std::chrono::milliseconds(5));
  rip.Signal(SIGKILL);
  EXPECT_EQ(rip.Wait(seconds(60)), -1) << "vynrip ended before it was killed\n" << rip.out();

  const std::string script =
      "import sys, wave\n"
      "w = wave.open(sys.argv[1], 'rb')\n"
      "assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)\n"
      "frames = w.readframes(w.getnframes())\n"
      "assert len(frames) == 4 * w.getnframes(), 'the header claims missing frames'\n"
      "assert frames == open(sys.argv[2], 'rb').read(len(frames)), 'not the track'\n"
      "print(w.getnframes())\n";
  ChildProcess python({VYN_PYTHON3, "-c", script, wav, directory_ + "/long.bin"}, {});
  ASSERT_EQ(python.Wait(seconds(60)), 0) << python.err();
  const std::size_t frames = std::stoul(python.out());
  EXPECT_GE(frames * 4, 4u << 20) << "at least one update of the lengths";
  EXPECT_LT(frames, 13500u * 588) << "the file holds part of the track";
}

// Ctrl-C must cancel through the control, not kill the process: the batch
// stops, the status says cancelled, and the file being written is a valid
// WAV holding exactly the audio read so far.
TEST_F(VynRipTest, InterruptCancelsAndLeavesAValidFile) {
  auto cue = virtual_drive::WriteSyntheticImage("synthetic:a4500,a75", directory_, "long");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  extra_environment_["VYN_VIRTUAL_DELAY_MS"] = "20";
  std::vector<std::uint8_t> bin = FileBytes(directory_ + "/long.bin");

  ChildProcess child({VYN_RIP, "rip", "--format", "wav", "-o", output_, "--overwrite"},
                     Environment());
  ASSERT_TRUE(child.WaitForOutput(
      [](const std::string& out) { return Contains(out, "track 1: 0%\n"); }, seconds(60)))
      << child.out() << child.err();
  child.Signal(SIGINT);
  int status = child.Wait(seconds(60));
  EXPECT_EQ(status, 130) << child.out() << child.err();
  EXPECT_TRUE(Contains(child.out(), "cancelling")) << child.out();
  EXPECT_TRUE(Contains(child.out(), "track 1: cancelled")) << child.out();
  EXPECT_TRUE(Contains(child.out(), "track 2: not ripped")) << child.out();
  EXPECT_FALSE(std::filesystem::exists(output_ + "/Track 02.wav"));
  std::string why;
  auto partial = ReadCdWav(output_ + "/Track 01.wav", &why);
  ASSERT_TRUE(partial) << why;
  EXPECT_GT(partial->size(), 0u);
  EXPECT_LT(partial->size(), 4500 * kSectorBytes);
  EXPECT_TRUE(std::equal(partial->begin(), partial->end(), bin.begin()))
      << "the file holds the start of the track";
}

// A track whose file cannot be finished (the disk fills just before its
// end) is reported as "done" and the error blamed on the next track, which
// never ran. The control raises the end and then the error for it.
TEST_F(VynRipTest, ATrackWhoseFileCannotBeFinishedIsTheOneThatFailed) {
  auto cue =
      virtual_drive::WriteSyntheticImage("synthetic:a300,a300,a600,a300,a300", directory_, "five");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  // Tracks 1 and 2 fit; track 3 stops a few hundred bytes short, after
  // the control's last write into its file had been accepted.
  constexpr std::size_t kHeader = 46;
  const std::size_t third = kHeader + 600 * kSectorBytes;
  ChildProcess child({VYN_RIP, "rip", "--format", "wav", "-o", output_, "--overwrite"},
                     Environment(), ChildInput::kNull, ChildLimits{third - 500});
  const int status = child.Wait(seconds(60));
  const std::string& out = child.out();
  EXPECT_EQ(status, 1) << out << child.err();
  for (const std::string& line : std::vector<std::string>{
           "track 1: done", "track 2: done", "error: track 3: Write error", "track 3: failed",
           "track 4: not ripped", "track 5: not ripped", "Ripped 2 of 5 tracks into " + output_}) {
    EXPECT_TRUE(Contains(out, line + "\n")) << line << "\n" << out;
  }
  EXPECT_FALSE(Contains(out, "track 3: done")) << out;
  EXPECT_LT(out.find("error: track 3"), out.find("track 3: failed")) << out;
  EXPECT_TRUE(Contains(child.err(), "vynrip: Write error")) << child.err();
  std::string why;
  EXPECT_TRUE(ReadCdWav(output_ + "/Track 02.wav", &why)) << why;
}

// --image alone plays disc images: vynrip finds the virtual drive beside
// itself, with neither the loader's path nor VYN_VIRTUAL_DRIVES set, and a
// second image is drive 2. An image it cannot read is named, not played as
// an empty drive or the machine's own.
TEST_F(VynRipTest, ImageOptionPlaysImagesWithoutAnyEnvironment) {
  extra_environment_ = {{"LD_LIBRARY_PATH", ""}, {"VYN_VIRTUAL_DRIVES", ""}};
  auto other = virtual_drive::WriteSyntheticImage("synthetic:a75", directory_, "other");
  ASSERT_TRUE(other.ok()) << other.error().message;

  ToolRun drives = Rip({"drives", "--image", cue_, "--image", *other});
  EXPECT_EQ(drives.status, 0) << drives.err;
  EXPECT_TRUE(Contains(drives.out, "1: ")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "(2 tracks, 0:03)")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "(1 track, 0:01)")) << drives.out;

  ToolRun rip = Rip({"rip", "--format", "wav", "--image", cue_, "-o", output_, "--overwrite"});
  ASSERT_EQ(rip.status, 0) << rip.out << rip.err;
  std::string why;
  auto two = ReadCdWav(output_ + "/Track 02.wav", &why);
  ASSERT_TRUE(two) << why;
  EXPECT_TRUE(*two == TrackBytes(150, 75));

  for (const std::string& unreadable : {directory_ + "/missing.cue", directory_}) {
    SCOPED_TRACE(unreadable);
    ToolRun run = Rip({"toc", "--image", unreadable});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "vynrip: cannot read the disc image '" + unreadable + "'"))
        << run.err;
  }
}

// A disc image that is a FIFO, or names one as its file, blocks the
// creation of the control forever; it must leave its drive empty with a
// message instead, and the other drives work.
TEST_F(VynRipTest, AnImageThatIsAFifoLeavesItsDriveEmptyInsteadOfHanging) {
  const std::string fifo_cue = directory_ + "/fifo.cue";
  const std::string fifo_bin = directory_ + "/fifo.bin";
  ASSERT_EQ(::mkfifo(fifo_cue.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifo_bin.c_str(), 0600), 0);
  const std::string uses_fifo = directory_ + "/uses-fifo.cue";
  std::ofstream(uses_fifo) << "FILE fifo.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  drives_ = fifo_cue + ";" + uses_fifo + ";" + cue_;
  ToolRun drives = Rip({"drives"});
  ASSERT_EQ(drives.status, 0) << drives.out << drives.err;
  EXPECT_TRUE(Contains(drives.err, "the CUE sheet '" + fifo_cue + "' is a FIFO")) << drives.err;
  EXPECT_TRUE(Contains(drives.err, "the BIN file '" + fifo_bin + "' is a FIFO")) << drives.err;
  EXPECT_TRUE(Contains(drives.out, "1: ")) << drives.out;
  EXPECT_TRUE(Contains(drives.out, "(2 tracks, 0:03)")) << drives.out;
}

}  // namespace
}  // namespace vyn::testing
