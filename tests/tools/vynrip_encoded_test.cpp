// vynrip ripping to FLAC, MP3 and Opus through the encoder component, with
// tags from a loopback CDDB server, judged only by independent tools: the
// codecs' own decoders (flac, mpg123, opusdec) for the audio, TagLib for
// the tags.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/file_bytes.h"
#include "tests/support/test_cddb_server.h"
#include "tests/support/wav_reader.h"
#include "tests/tools/tag_reader.h"
#include "tests/tools/vynrip_fixture.h"

namespace vyn::testing {
namespace {

using std::chrono::seconds;

// The entry the server gives for the fixture's two-track disc, with
// ISO-8859-1 text as CDDB servers send it ("Söng", "Café", "à").
const std::string kEntry =
    "# xmcd\r\n"
    "DISCID=03000d02\r\n"
    "DTITLE=Caf\xe9 Trio / Live \xe0 Paris\r\n"
    "DYEAR=1987\r\n"
    "DGENRE=Jazz\r\n"
    "TTITLE0=First S\xf6ng\r\n"
    "TTITLE1=Second Song\r\n";

// What TagLib must read back from track `number` of that entry.
TagMap ExpectedTags(int number) {
  return {{"TITLE", number == 1 ? "First Söng" : "Second Song"},
          {"ARTIST", "Café Trio"},
          {"ALBUM", "Live à Paris"},
          {"DATE", "1987"},
          {"GENRE", "Jazz"},
          {"TRACKNUMBER", std::to_string(number)}};
}

// The tags vynrip sets, as read: a file may carry more (an encoder's
// vendor string), which is not ours to judge.
TagMap OurTags(const TagMap& tags) {
  TagMap ours;
  for (const char* name : {"TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "TRACKNUMBER"}) {
    if (auto found = tags.find(name); found != tags.end())
      ours[name] = found->second;
  }
  return ours;
}

Responder EntryServer() {
  return [](const std::string& request) {
    if (CommandOf(request).rfind("cddb query ", 0) == 0)
      return ServerReply{HttpOk("200 jazz 03000d02 Caf\xe9 Trio / Live \xe0 Paris\r\n")};
    return ServerReply{HttpOk("210 jazz 03000d02 entry follows\r\n" + kEntry + ".\r\n")};
  };
}

struct Codec {
  const char* format;
  const char* extension;
  // Decodes `file` to raw 16-bit little-endian stereo at 44,100 Hz.
  std::vector<std::string> (*decode)(const std::string& file, const std::string& raw);
};

const Codec kFlac = {
    "flac", ".flac", [](const std::string& file, const std::string& raw) {
      return std::vector<std::string>{
          VYN_FLAC,        "-d", "-s", "-f", "--force-raw-format", "--endian=little",
          "--sign=signed", "-o", raw,  file};
    }};
const Codec kMp3 = {"mp3", ".mp3", [](const std::string& file, const std::string& raw) {
                      return std::vector<std::string>{VYN_MPG123, "-q", "-e", "s16",
                                                      "-O",       raw,  file};
                    }};
const Codec kOpus = {"opus", ".opus", [](const std::string& file, const std::string& raw) {
                       return std::vector<std::string>{VYN_OPUSDEC, "--quiet", "--rate",
                                                       "44100",     file,      raw};
                     }};

class VynRipEncodedTest : public VynRipTest {
 protected:
  void SetUp() override {
    VynRipTest::SetUp();
    ToolRun registered = Tool({VYN_REGSVR, VYN_ENCODER_MODULE});
    ASSERT_EQ(registered.status, 0) << registered.err;
  }

  // The decoded PCM of `file`; empty (with a failure) when the decoder
  // refuses it.
  std::vector<std::uint8_t> Decode(const Codec& codec, const std::string& file) const {
    const std::string raw = directory_ + "/decoded.raw";
    std::filesystem::remove(raw);
    ChildProcess decoder(codec.decode(file, raw), {});
    const int status = decoder.Wait(seconds(60));
    EXPECT_EQ(status, 0) << codec.format << " decoder on " << file << ":\n" << decoder.err();
    return status == 0 ? FileBytes(raw) : std::vector<std::uint8_t>{};
  }

  TagMap TagsOf(const std::string& file) const {
    std::optional<TagMap> tags = ReadTags(file);
    EXPECT_TRUE(tags.has_value()) << "TagLib cannot open " << file;
    return tags ? OurTags(*tags) : TagMap{};
  }

  void UseServer(const TestCddbServer& server) {
    extra_environment_ = {{"VYN_CDDB_SERVER", server.address()}, {"http_proxy", ""}};
  }
};

// A FLAC rip that changes a single sample, drops or adds one at a track's
// ends, or tags from the wrong entry, track or code page: each file
// decodes to exactly the bytes of the WAV rip, and its tags are the
// entry's, in UTF-8. FLAC is the default format.
TEST_F(VynRipEncodedTest, FlacIsExactAndTaggedFromTheCddbEntry) {
  TestCddbServer server(EntryServer());
  UseServer(server);
  const std::string wav_folder = directory_ + "/wav";
  ToolRun wav = Rip({"rip", "--format", "wav", "--no-cddb", "-o", wav_folder});
  ASSERT_EQ(wav.status, 0) << wav.out << wav.err;
  ToolRun flac = Rip({"rip", "-o", output_});
  ASSERT_EQ(flac.status, 0) << flac.out << flac.err;
  EXPECT_TRUE(Contains(flac.out, "to FLAC files in " + output_)) << flac.out;
  EXPECT_TRUE(Contains(flac.out, "track 1 (1 of 2): ripping to " + output_ + "/Track 01.flac"))
      << flac.out;
  EXPECT_TRUE(Contains(flac.out, "Ripped 2 of 2 tracks")) << flac.out;
  for (int number : {1, 2}) {
    SCOPED_TRACE(number);
    const std::string file = output_ + "/Track 0" + std::to_string(number) + ".flac";
    std::string why;
    auto ripped_wav = ReadCdWav(wav_folder + "/Track 0" + std::to_string(number) + ".wav", &why);
    ASSERT_TRUE(ripped_wav) << why;
    EXPECT_TRUE(Decode(kFlac, file) == *ripped_wav);
    EXPECT_TRUE(*ripped_wav == (number == 1 ? TrackBytes(0, 150) : TrackBytes(150, 75)));
    EXPECT_EQ(TagsOf(file), ExpectedTags(number));
  }
}

// Lossy files that lose the encoder's delay and padding information play
// with gaps or clicks between tracks: each decodes to exactly its track's
// number of samples, and carries the entry's tags.
TEST_F(VynRipEncodedTest, Mp3AndOpusDecodeToTheTracksLengthWithTags) {
  TestCddbServer server(EntryServer());
  UseServer(server);
  for (const Codec& codec : {kMp3, kOpus}) {
    SCOPED_TRACE(codec.format);
    const std::string folder = output_ + "/" + codec.format;
    ToolRun run = Rip({"rip", "--format", codec.format, "-o", folder});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const auto& [number, sectors] : {std::pair{1, 150}, std::pair{2, 75}}) {
      SCOPED_TRACE(number);
      const std::string file = folder + "/Track 0" + std::to_string(number) + codec.extension;
      EXPECT_EQ(Decode(codec, file).size(), sectors * kSectorBytes);
      EXPECT_EQ(TagsOf(file), ExpectedTags(number));
    }
  }
}

// The user's choices about tags and the network are kept: --no-tags writes
// none although the lookup found the disc; --no-cddb (with every format)
// never connects; a lookup that fails is a warning, and the rip goes on
// untagged under "Track NN" names even with a template.
TEST_F(VynRipEncodedTest, NoTagsNoCddbAndAFailedLookup) {
  TestCddbServer server(EntryServer());
  UseServer(server);
  ToolRun untagged = Rip({"rip", "--no-tags", "-t", "1", "-o", output_ + "/untagged"});
  ASSERT_EQ(untagged.status, 0) << untagged.out << untagged.err;
  EXPECT_EQ(TagsOf(output_ + "/untagged/Track 01.flac"), TagMap{});
  const std::size_t lookups = server.requests().size();
  EXPECT_GE(lookups, 2u) << "query and read";

  for (const char* format : {"flac", "mp3", "opus", "wav"}) {
    SCOPED_TRACE(format);
    ToolRun offline = Rip({"rip", "--no-cddb", "--format", format, "--template", "%2", "-t", "2",
                           "-o", output_ + "/offline"});
    ASSERT_EQ(offline.status, 0) << offline.out << offline.err;
    EXPECT_TRUE(std::filesystem::exists(output_ + "/offline/Track 02." + format)) << offline.out;
  }
  EXPECT_EQ(server.requests().size(), lookups) << "--no-cddb connected";
  EXPECT_TRUE(TagsOf(output_ + "/offline/Track 02.flac").empty());

  TestCddbServer refusing(
      [](const std::string&) { return ServerReply{"HTTP/1.0 404 Not Found\r\n\r\n"}; });
  UseServer(refusing);
  ToolRun failed = Rip({"rip", "--template", "%2", "-o", output_ + "/unnamed"});
  ASSERT_EQ(failed.status, 0) << failed.out << failed.err;
  EXPECT_TRUE(Contains(failed.err, "vynrip: warning: CDDB lookup failed: ")) << failed.err;
  EXPECT_EQ(refusing.requests().size(), 1u);
  for (const char* name : {"/Track 01.flac", "/Track 02.flac"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(TagsOf(output_ + "/unnamed" + name).empty());
  }
  EXPECT_TRUE(Decode(kFlac, output_ + "/unnamed/Track 02.flac") == TrackBytes(150, 75));
}

// An existing encoded file must never be replaced without consent, though
// the control does not ask about an encoder's files: vynrip asks (kept
// when there is no terminal: that track is left out, the rest ripped, and
// the exit status says so), --no-overwrite skips, --overwrite and Yes
// replace.
TEST_F(VynRipEncodedTest, ExistingEncodedFilesFollowTheOverwritePolicy) {
  std::filesystem::create_directories(output_);
  const std::string first = output_ + "/Track 01.flac";
  const std::string second = output_ + "/Track 02.flac";
  const std::vector<std::uint8_t> planted = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
  auto plant = [&] { std::ofstream(first, std::ios::binary) << "keep me"; };

  plant();
  ToolRun asked = Rip({"rip", "--no-cddb", "-o", output_});
  EXPECT_EQ(asked.status, 1) << asked.out << asked.err;
  EXPECT_TRUE(FileBytes(first) == planted);
  EXPECT_TRUE(Contains(asked.err, "exists; kept (no terminal to ask")) << asked.err;
  EXPECT_TRUE(Contains(asked.err, "1 existing file kept; --overwrite replaces them")) << asked.err;
  EXPECT_TRUE(Decode(kFlac, second) == TrackBytes(150, 75));

  ToolRun skipped = Rip({"rip", "--no-cddb", "-o", output_, "--no-overwrite"});
  EXPECT_EQ(skipped.status, 0) << skipped.out << skipped.err;
  EXPECT_TRUE(FileBytes(first) == planted);
  EXPECT_TRUE(Contains(skipped.out, "track 1: " + first + " exists, skipped")) << skipped.out;
  EXPECT_TRUE(Contains(skipped.out, "Nothing left to rip: every file exists")) << skipped.out;

  for (const std::string answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    plant();
    ChildProcess child({VYN_RIP, "rip", "--no-cddb", "-t", "1", "-o", output_}, Environment(),
                       ChildInput::kTerminal);
    ASSERT_TRUE(child.WaitForError(
        [](const std::string& err) { return Contains(err, "overwrite it? [y/N] "); }, seconds(60)))
        << child.err();
    child.Type(answer + "\n");
    const int status = child.Wait(seconds(60));
    if (answer == "y") {
      EXPECT_EQ(status, 0) << child.out() << child.err();
      EXPECT_TRUE(Decode(kFlac, first) == TrackBytes(0, 150));
    } else {
      EXPECT_EQ(status, 1) << child.out() << child.err();
      EXPECT_TRUE(FileBytes(first) == planted);
    }
  }

  plant();
  ToolRun replaced = Rip({"rip", "--no-cddb", "-o", output_, "--overwrite"});
  EXPECT_EQ(replaced.status, 0) << replaced.out << replaced.err;
  EXPECT_TRUE(Decode(kFlac, first) == TrackBytes(0, 150));
}

// Ctrl-C during an encoded rip must leave a file that decoders accept and
// that holds exactly the start of the track, not a truncated stream that
// claims the whole track, nor nothing. The drive reads at 4x, so the rip is
// still in its first track when interrupted.
TEST_F(VynRipEncodedTest, InterruptLeavesAValidShorterFlacFile) {
  auto cue = virtual_drive::WriteSyntheticImage("synthetic:a4500,a75", directory_, "long");
  ASSERT_TRUE(cue.ok()) << cue.error().message;
  drives_ = *cue;
  extra_environment_["VYN_VIRTUAL_SPEED"] = "4";
  const std::vector<std::uint8_t> bin = FileBytes(directory_ + "/long.bin");

  ChildProcess child({VYN_RIP, "rip", "--no-cddb", "-o", output_}, Environment());
  ASSERT_TRUE(child.WaitForOutput(
      [](const std::string& out) { return Contains(out, "track 1: 0%\n"); }, seconds(60)))
      << child.out() << child.err();
  child.Signal(SIGINT);
  EXPECT_EQ(child.Wait(seconds(60)), 130) << child.out() << child.err();
  EXPECT_TRUE(Contains(child.out(), "track 1: cancelled")) << child.out();
  EXPECT_FALSE(std::filesystem::exists(output_ + "/Track 02.flac"));
  const std::vector<std::uint8_t> partial = Decode(kFlac, output_ + "/Track 01.flac");
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), 4500 * kSectorBytes);
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), bin.begin()))
      << "the file holds the start of the track";
}

// Without the encoder component registered, an encoded rip says what to
// register instead of failing obscurely, and writes nothing.
TEST_F(VynRipEncodedTest, AnUnregisteredEncoderIsNamed) {
  ToolRun unregistered = Tool({VYN_REGSVR, "-u", VYN_ENCODER_MODULE});
  ASSERT_EQ(unregistered.status, 0) << unregistered.err;
  ToolRun run = Rip({"rip", "--no-cddb", "--format", "opus", "-o", output_});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(Contains(run.err, "the Opus encoder is not registered (run: vynregsvr")) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output_));
}

}  // namespace
}  // namespace vyn::testing
