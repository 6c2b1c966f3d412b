// vynrip's proof of a rip, as a user meets it: the log, the JSON report
// and the cue sheet beside the audio, the verdicts of a loopback
// AccurateRip server serving an entry built here from checksums computed
// here, unreadable and flaky sectors of the virtual drive, and the read
// offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/test_cddb_server.h"
#include "tests/support/wav_reader.h"
#include "tests/tools/accuraterip_fixture.h"
#include "tests/tools/child_process.h"
#include "tests/tools/vynrip_fixture.h"

namespace vyn::testing {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The facts of rip.json that the tests check, read by Python's own JSON
// parser: it fails on a file that is not JSON. One line per track:
// "number file start_lba sectors crc32 v1 v2 peak status confidence
// [unreadable lbas] [recovered lbas]".
std::string JsonFacts(const std::string& path) {
  const char* script = R"(
import json, sys
report = json.load(open(sys.argv[1]))
for key in ('program', 'date', 'drive', 'read_offset', 'secure', 'cddb_disc_id',
            'accuraterip', 'musicbrainz_disc_id', 'toc', 'tracks', 'summary'):
    assert key in report, key
for t in report['tracks']:
    print(t['number'], t['file'], t['start_lba'], t['sectors'], t['crc32'],
          t['accuraterip_v1'], t['accuraterip_v2'], t['peak'], t['accuraterip']['status'],
          t['accuraterip']['confidence'], t['unreadable_lbas'], t['recovered_lbas'])
)";
  ChildProcess python({VYN_PYTHON3, "-c", script, path}, {});
  const int status = python.Wait(std::chrono::seconds(30));
  return status == 0 ? python.out() : "python failed: " + python.err();
}

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The largest |sample| of 16-bit little-endian PCM.
int Peak(const std::vector<std::uint8_t>& pcm) {
  int peak = 0;
  for (std::size_t at = 0; at + 1 < pcm.size(); at += 2) {
    const auto sample = static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8);
    peak = std::max(peak, sample < 0 ? -static_cast<int>(sample) : static_cast<int>(sample));
  }
  return peak;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

class VynRipProofTest : public VynRipTest {
 protected:
  // The ids `vynrip toc` shows, as "id1-id2-cddb" with the track count.
  struct Ids {
    int count = 0;
    std::uint32_t id1 = 0, id2 = 0, cddb = 0;
  };
  Ids TocIds() {
    ToolRun toc = Tool({VYN_RIP, "toc"});
    EXPECT_EQ(toc.status, 0) << toc.err;
    // "AccurateRip ids: ccc-xxxxxxxx-xxxxxxxx-xxxxxxxx"
    const std::string label = "AccurateRip ids: ";
    const std::size_t at = toc.out.find(label);
    EXPECT_NE(at, std::string::npos) << toc.out;
    if (at == std::string::npos || toc.out.size() < at + label.size() + 30)
      return {};
    const std::string ids = toc.out.substr(at + label.size(), 30);
    auto hex = [&](std::size_t from) {
      return static_cast<std::uint32_t>(std::stoul(ids.substr(from, 8), nullptr, 16));
    };
    return {std::stoi(ids.substr(0, 3)), hex(4), hex(13), hex(22)};
  }
};

// The MusicBrainz disc id by its published definition, computed by
// Python's own SHA-1 and Base64: the first and last track numbers and the
// lead-out and 99 track offsets (from the disc's start, so LBA + 150) as
// upper-case hex, hashed, encoded with "._-" for "+/=".
std::string ReferenceMusicBrainzId(int first, const std::vector<long>& starts, long lead_out) {
  std::string arguments;
  for (long start : starts)
    arguments += " " + std::to_string(start + 150);
  const char* script = R"(
import base64, hashlib, sys
first, lead_out, starts = int(sys.argv[1]), int(sys.argv[2]), [int(a) for a in sys.argv[3].split()]
offsets = [0] * 100
offsets[0] = lead_out
for i, start in enumerate(starts):
    offsets[first + i] = start
text = '%02X%02X' % (first, first + len(starts) - 1) + ''.join('%08X' % o for o in offsets)
digest = base64.b64encode(hashlib.sha1(text.encode()).digest()).decode()
print(digest.replace('+', '.').replace('/', '_').replace('=', '-'), end='')
)";
  ChildProcess python(
      {VYN_PYTHON3, "-c", script, std::to_string(first), std::to_string(lead_out + 150), arguments},
      {});
  return python.Wait(std::chrono::seconds(30)) == 0 ? python.out() : "python failed";
}

// The ids `vynrip toc` shows against values computed here: the AccurateRip
// ids from their definition (id1 the sum of the track offsets and the
// lead-out, id2 the sum of each offset, at least 1, times its track number,
// and the lead-out times the track count + 1), the MusicBrainz id of the
// audio, where a data session after it ends the audio at the first
// session's lead-out.
TEST_F(VynRipProofTest, TocShowsTheDiscIds) {
  ToolRun toc = Rip({"toc"});
  ASSERT_EQ(toc.status, 0) << toc.err;
  const std::uint32_t id1 = 0 + 150 + 225;
  const std::uint32_t id2 = 1 * 1 + 150 * 2 + 225 * 3;
  EXPECT_TRUE(
      Contains(toc.out, "AccurateRip ids: 002-" + Hex(id1) + "-" + Hex(id2) + "-06000302\n"))
      << toc.out;
  EXPECT_TRUE(
      Contains(toc.out, "MusicBrainz disc id: " + ReferenceMusicBrainzId(1, {0, 150}, 225) + "\n"))
      << toc.out;

  drives_ = "synthetic:a150,a75|d300";
  toc = Rip({"toc"});
  ASSERT_EQ(toc.status, 0) << toc.err;
  EXPECT_TRUE(
      Contains(toc.out, "MusicBrainz disc id: " + ReferenceMusicBrainzId(1, {0, 150}, 225) + "\n"))
      << toc.out;
}

// The whole proof against a database that knows the disc: per track the
// verdict the entry gives, a mismatch when a checksum differs, "not in the
// database" on 404; the JSON report holds the same facts, the cue sheet
// plays the files back.
TEST_F(VynRipProofTest, ARipIsJudgedByTheAccurateRipServer) {
  const Ids ids = TocIds();
  ASSERT_EQ(ids.count, 2);
  const std::vector<std::uint8_t> one = TrackBytes(0, 150);
  const std::vector<std::uint8_t> two = TrackBytes(150, 75);
  const AccurateRipSums sums_one = ReferenceAccurateRip(one, true, false);
  const AccurateRipSums sums_two = ReferenceAccurateRip(two, false, true);
  const std::string v1_entry =
      DbarFile({{ids.id1, ids.id2, ids.cddb, {{3, sums_one.v1}, {3, sums_two.v1}}}});
  const std::string v2_entry =
      DbarFile({{ids.id1, ids.id2, ids.cddb, {{7, sums_one.v2}, {5, sums_two.v2 ^ 1}}}});

  std::string reply;
  TestCddbServer server([&](const std::string&) { return ServerReply(reply); });
  extra_environment_["VYN_ACCURATERIP_SERVER"] = server.address();
  const std::string path = "/accuraterip/" + std::string(1, Hex(ids.id1)[7]) + "/" +
                           Hex(ids.id1)[6] + "/" + Hex(ids.id1)[5] + "/dBAR-002-" + Hex(ids.id1) +
                           "-" + Hex(ids.id2) + "-" + Hex(ids.cddb) + ".bin";

  // Both responses in one file: track 1 matches both (v2 is the stronger),
  // track 2 only the v1 response.
  reply = HttpOk(v1_entry + v2_entry);
  ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().back().rfind("GET " + path + " HTTP/1.0\r\n", 0), 0u)
      << server.requests().back();
  std::string log = FileText(output_ + "/rip.log");
  EXPECT_TRUE(Contains(log, "accurately ripped (v2, confidence 7, best other 0)")) << log;
  EXPECT_TRUE(Contains(log, "accurately ripped (v1, confidence 3, best other 5)")) << log;
  EXPECT_TRUE(Contains(log, "Summary: All tracks accurately ripped")) << log;
  EXPECT_TRUE(Contains(log, "CRC32:             " + Hex(Crc32(one)))) << log;
  EXPECT_TRUE(Contains(log, "AccurateRip v1:    " + Hex(sums_two.v1))) << log;
  EXPECT_TRUE(Contains(log, "http://" + server.address() + path)) << log;
  EXPECT_TRUE(Contains(log, "MusicBrainz disc id: ")) << log;

  const std::string first = output_ + "/Track 01.wav";
  const std::string second = output_ + "/Track 02.wav";
  EXPECT_EQ(JsonFacts(output_ + "/rip.json"),
            "1 " + first + " 0 150 " + Hex(Crc32(one)) + " " + Hex(sums_one.v1) + " " +
                Hex(sums_one.v2) + " " + std::to_string(Peak(one)) + " accurate 7 [] []\n" + "2 " +
                second + " 150 75 " + Hex(Crc32(two)) + " " + Hex(sums_two.v1) + " " +
                Hex(sums_two.v2) + " " + std::to_string(Peak(two)) + " accurate 3 [] []\n");

  const std::string cue = FileText(output_ + "/" + Hex(ids.cddb) + ".cue");
  EXPECT_TRUE(Contains(cue, "REM DISCID " + Hex(ids.cddb) + "\n")) << cue;
  EXPECT_TRUE(
      Contains(cue, "FILE \"Track 01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"))
      << cue;
  EXPECT_TRUE(
      Contains(cue, "FILE \"Track 02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"))
      << cue;

  // Only the entry whose track 2 checksum is wrong: a mismatch.
  reply = HttpOk(v2_entry);
  run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  log = FileText(output_ + "/rip.log");
  EXPECT_TRUE(Contains(log, "mismatch (best confidence 5)")) << log;
  EXPECT_TRUE(Contains(log, "track 2 does not match AccurateRip")) << log;
  EXPECT_TRUE(Contains(run.out, "track 2: CRC32 " + Hex(Crc32(two)) + ", mismatch")) << run.out;

  // No entry: a note, not an error.
  reply = "HTTP/1.0 404 Not Found\r\n\r\n";
  run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  log = FileText(output_ + "/rip.log");
  EXPECT_TRUE(Contains(log, "AccurateRip:       not in the database")) << log;
  EXPECT_TRUE(Contains(JsonFacts(output_ + "/rip.json"), "not-in-database None [] []")) << log;
}

// Unreadable sectors arrive as silence at exactly their place, are listed
// in the log and the report (their neighbours, read again beside them, not
// as recovered), and the rip ends with status 3.
TEST_F(VynRipProofTest, UnreadableSectorsAreListedAndEndWithStatusThree) {
  extra_environment_["VYN_VIRTUAL_UNREADABLE"] = "160-161";
  extra_environment_["VYN_ACCURATERIP_SERVER"] = "127.0.0.1:1";  // nothing listens
  ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite"});
  ASSERT_EQ(run.status, 3) << run.out << run.err;
  std::string why;
  auto two = ReadCdWav(output_ + "/Track 02.wav", &why);
  ASSERT_TRUE(two) << why;
  std::vector<std::uint8_t> expected = TrackBytes(150, 75);
  std::fill(expected.begin() + 10 * kSectorBytes, expected.begin() + 12 * kSectorBytes, 0);
  EXPECT_TRUE(*two == expected);
  const std::string log = FileText(output_ + "/rip.log");
  EXPECT_TRUE(Contains(log, "Unreadable:        2 sectors: 160 161")) << log;
  EXPECT_TRUE(Contains(log, "2 unreadable sectors in track 2")) << log;
  EXPECT_TRUE(Contains(log, "AccurateRip note:    cannot connect")) << log;
  EXPECT_TRUE(Contains(JsonFacts(output_ + "/rip.json"), "unavailable None [160, 161] []\n"));
}

// The re-reads the log gives for a track.
int ReReads(const std::string& log, int track) {
  const std::size_t section = log.find("Track " + std::to_string(track) + "\n");
  const std::string label = "  Re-reads:";
  const std::size_t line = section == std::string::npos ? section : log.find(label, section);
  return line == std::string::npos ? -1 : std::stoi(log.substr(line + label.size()));
}

// Sectors that return wrong data the first two times they are read: a
// burst rip delivers the wrong data without a word, a secure rip the exact
// audio, and its log shows the extra reads it took and names the sectors.
TEST_F(VynRipProofTest, SecureModeRipsFlakySectorsExactly) {
  std::string why;
  ToolRun clean = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite", "--secure"});
  ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
  const int clean_rereads = ReReads(FileText(output_ + "/rip.log"), 1);
  ASSERT_GE(clean_rereads, 0) << FileText(output_ + "/rip.log");

  extra_environment_["VYN_VIRTUAL_FLAKY"] = "20-21:2";
  ToolRun burst = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite", "-t", "1"});
  ASSERT_EQ(burst.status, 0) << burst.out << burst.err;
  auto wrong = ReadCdWav(output_ + "/Track 01.wav", &why);
  ASSERT_TRUE(wrong) << why;
  EXPECT_FALSE(*wrong == TrackBytes(0, 150)) << "the flaky sectors should fool a burst rip";
  EXPECT_TRUE(Contains(FileText(output_ + "/rip.log"), "  Re-read and recovered: none\n"));

  ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite", "--secure"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  auto one = ReadCdWav(output_ + "/Track 01.wav", &why);
  ASSERT_TRUE(one) << why;
  EXPECT_TRUE(*one == TrackBytes(0, 150));
  const std::string log = FileText(output_ + "/rip.log");
  EXPECT_TRUE(Contains(log, "Read mode:           secure")) << log;
  EXPECT_GT(ReReads(log, 1), clean_rereads) << log;
  EXPECT_TRUE(Contains(log, "Unreadable:        none")) << log;
  ASSERT_TRUE(Contains(log, "Track 1\n")) << log;
  const std::string first_track = log.substr(log.find("Track 1\n"));
  EXPECT_TRUE(Contains(first_track.substr(0, first_track.find("\nTrack 2\n")),
                       "  Re-read and recovered: 20-21\n"))
      << log;
  EXPECT_TRUE(Contains(JsonFacts(output_ + "/rip.json"), " [] [20, 21]\n")) << log;
}

// A drive's read offset given with --offset gives back the disc's true
// audio in every track, the first and the last included; only the samples
// the drive's offset pushed beyond what may be read (past the last audio
// sector, or before the first) come as silence.
TEST_F(VynRipProofTest, ReadOffsetGivesBackTheTrueAudio) {
  for (int offset : {667, -6}) {
    SCOPED_TRACE(offset);
    const std::string text = std::to_string(offset);
    extra_environment_["VYN_VIRTUAL_READ_OFFSET"] = text;
    ToolRun run = Rip({"rip", "--format", "wav", "-o", output_, "--overwrite", "--offset", text});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string why;
    auto one = ReadCdWav(output_ + "/Track 01.wav", &why);
    auto two = ReadCdWav(output_ + "/Track 02.wav", &why);
    ASSERT_TRUE(one && two) << why;
    std::vector<std::uint8_t> first = TrackBytes(0, 150);
    std::vector<std::uint8_t> last = TrackBytes(150, 75);
    const std::size_t unreachable = static_cast<std::size_t>(std::abs(offset)) * 4;
    if (offset > 0)
      std::fill(last.end() - static_cast<std::ptrdiff_t>(unreachable), last.end(), 0);
    else
      std::fill(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(unreachable), 0);
    EXPECT_TRUE(*one == first);
    EXPECT_TRUE(*two == last);
    EXPECT_TRUE(
        Contains(FileText(output_ + "/rip.log"),
                 "Read offset:         " + std::string(offset > 0 ? "+" : "") + text + " samples"));
  }
}

}  // namespace
}  // namespace vyn::testing
