// vynrip's proof of a rip, from plain values: the AccurateRip entry's
// parsing and verdicts, its address, its lookup against a loopback server,
// the MusicBrainz disc id, and the texts of the log, the JSON report and
// the cue sheet.
#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"
#include "tests/support/test_cddb_server.h"
#include "tests/tools/accuraterip_fixture.h"
#include "tools/vynrip/accuraterip_lookup.h"
#include "tools/vynrip/cddb_titles.h"
#include "tools/vynrip/musicbrainz_disc_id.h"
#include "tools/vynrip/rip_report.h"

namespace vyn::rip {
namespace {

using testing::DbarFile;
using testing::DbarResponse;
using testing::ScopedEnvironment;

// The AccurateRip two-track disc whose ids the database documents.
const AccurateRipIds kTwoTrackDisc{2, 0x0000f21c, 0x00027ef8, 0x05021002};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// A wrong address asks for another disc's entry, or none.
TEST(AccurateRipIdsTest, EntryPathUsesTheLastThreeDigitsOfId1) {
  EXPECT_EQ(AccurateRipIdText(kTwoTrackDisc), "0000f21c-00027ef8-05021002");
  EXPECT_EQ(AccurateRipEntryPath(kTwoTrackDisc),
            "/accuraterip/c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin");
  EXPECT_EQ(AccurateRipEntryPath({12, 0x00a1b2c3, 1, 2}),
            "/accuraterip/3/c/2/dBAR-012-00a1b2c3-00000001-00000002.bin");
}

// Misread fields or a response boundary in the wrong place turn every
// verdict into nonsense; a cut file must not be half-trusted.
TEST(AccurateRipEntryTest, ParsesEveryResponseAndRejectsCutFiles) {
  const std::string file = DbarFile({
      {0x0000f21c, 0x00027ef8, 0x05021002, {{3, 0x11111111}, {200, 0xfedcba98}}},
      {0x0000f21c, 0x00027ef8, 0x05021002, {{7, 0x22222222}, {1, 0x01020304}}},
  });
  auto parsed = ParseAccurateRipEntry(Bytes(file));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].ids, kTwoTrackDisc);
  EXPECT_EQ((*parsed)[0].tracks[1].confidence, 200);
  EXPECT_EQ((*parsed)[0].tracks[1].checksum, 0xfedcba98u);
  EXPECT_EQ((*parsed)[1].tracks[0].checksum, 0x22222222u);

  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{13}, file.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ParseAccurateRipEntry(Bytes(file.substr(0, cut))).ok());
  }
  EXPECT_FALSE(ParseAccurateRipEntry(Bytes(file + "x")).ok());
}

// The verdict a user trusts: a match of either checksum in any response,
// its confidence, and the strongest disagreeing response.
TEST(AccurateRipEntryTest, JudgesEachTrackAgainstEveryResponse) {
  std::vector<AccurateRipResponse> responses = {
      {kTwoTrackDisc, {{3, 0xaaaa0001, 0}, {4, 0xbbbb0001, 0}}},  // v1 submissions
      {kTwoTrackDisc, {{9, 0xaaaa0002, 0}, {2, 0xbbbb0002, 0}}},  // v2 submissions
      {kTwoTrackDisc, {{5, 0xcccc0000, 0}, {6, 0xdddd0000, 0}}},  // another pressing
  };
  const struct {
    const char* name;
    int index;
    std::uint32_t v1, v2;
    AccurateRipStatus status;
    int version, confidence, best_other;
  } kCases[] = {
      {"both match: the stronger", 0, 0xaaaa0001, 0xaaaa0002, AccurateRipStatus::kAccurate, 2, 9,
       5},
      {"v1 only", 1, 0xbbbb0001, 0x12345678, AccurateRipStatus::kAccurate, 1, 4, 6},
      {"v2 only", 1, 0x12345678, 0xbbbb0002, AccurateRipStatus::kAccurate, 2, 2, 6},
      {"neither", 0, 0x1, 0x2, AccurateRipStatus::kMismatch, 0, 0, 9},
      {"a track the entry lacks", 2, 0xaaaa0001, 0xaaaa0002, AccurateRipStatus::kNotInDatabase, 0,
       0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AccurateRipVerdict verdict = JudgeTrack(responses, c.index, c.v1, c.v2);
    EXPECT_EQ(verdict.status, c.status);
    EXPECT_EQ(verdict.best_other, c.best_other);
    if (c.status == AccurateRipStatus::kAccurate) {
      EXPECT_EQ(verdict.version, c.version);
      EXPECT_EQ(verdict.confidence, c.confidence);
    }
  }
  EXPECT_EQ(AccurateRipVerdictText({AccurateRipStatus::kAccurate, 2, 9, 5}),
            "accurately ripped (v2, confidence 9, best other 5)");
}

// The lookup talks HTTP to the server named in the environment: the entry
// found, no entry (404), and a server that cannot be used are three
// different answers, and none of them is an error.
TEST(AccurateRipLookupTest, FetchesTheEntryOrSaysWhyNot) {
  const std::string entry = DbarFile({{0x0000f21c, 0x00027ef8, 0x05021002, {{4, 1}, {4, 2}}}});
  std::string reply;
  testing::TestCddbServer server([&](const std::string&) { return testing::ServerReply(reply); });
  ScopedEnvironment environment("VYN_ACCURATERIP_SERVER", server.address());

  reply = testing::HttpOk(entry);
  AccurateRipLookup found = LookUpAccurateRip(kTwoTrackDisc);
  EXPECT_EQ(found.outcome, AccurateRipLookup::Outcome::kFound) << found.note;
  ASSERT_EQ(found.responses.size(), 1u);
  EXPECT_EQ(JudgeTrack(found, 1, 0, 2).status, AccurateRipStatus::kAccurate);
  EXPECT_EQ(found.url, "http://" + server.address() +
                           "/accuraterip/c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin");
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(server.requests().back().rfind(
                "GET /accuraterip/c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin HTTP/1.0\r\n", 0),
            0u);

  reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
  AccurateRipLookup missing = LookUpAccurateRip(kTwoTrackDisc);
  EXPECT_EQ(missing.outcome, AccurateRipLookup::Outcome::kNoEntry);
  EXPECT_EQ(JudgeTrack(missing, 0, 1, 2).status, AccurateRipStatus::kNotInDatabase);

  reply = testing::HttpOk(entry.substr(0, 20));
  AccurateRipLookup cut = LookUpAccurateRip(kTwoTrackDisc);
  EXPECT_EQ(cut.outcome, AccurateRipLookup::Outcome::kUnavailable);
  EXPECT_NE(cut.note.find("malformed"), std::string::npos) << cut.note;

  reply = "garbage";
  EXPECT_EQ(LookUpAccurateRip(kTwoTrackDisc).outcome, AccurateRipLookup::Outcome::kUnavailable);
}

// A reply larger than the limit is refused instead of filling memory, and
// a silent server ends the request at its time limit.
TEST(AccurateRipLookupTest, ABoundlessOrSilentServerIsCutOff) {
  testing::TestCddbServer endless([](const std::string&) {
    return testing::ServerReply(testing::HttpOk("x"), testing::AfterReply::kEndlessBytes);
  });
  ScopedEnvironment environment("VYN_ACCURATERIP_SERVER", endless.address());
  AccurateRipLookup big = LookUpAccurateRip(kTwoTrackDisc, {std::chrono::seconds(30), 64 * 1024});
  EXPECT_EQ(big.outcome, AccurateRipLookup::Outcome::kUnavailable);
  EXPECT_NE(big.note.find("too long"), std::string::npos) << big.note;

  testing::TestCddbServer silent([](const std::string&) {
    return testing::ServerReply("HTTP/1.0 200 OK\r\n", testing::AfterReply::kHoldOpen);
  });
  environment.Set("VYN_ACCURATERIP_SERVER", silent.address());
  AccurateRipLookup slow = LookUpAccurateRip(kTwoTrackDisc, {std::chrono::milliseconds(300)});
  EXPECT_EQ(slow.outcome, AccurateRipLookup::Outcome::kUnavailable);
  EXPECT_NE(slow.note.find("timed out"), std::string::npos) << slow.note;

  environment.Set("VYN_ACCURATERIP_SERVER", "127.0.0.1:notaport");
  EXPECT_EQ(LookUpAccurateRip(kTwoTrackDisc).outcome, AccurateRipLookup::Outcome::kUnavailable);
}

// The MusicBrainz id of libdiscid's published test table of contents
// (lead-out 2000, tracks at 150 and 1000, counted from the disc's start).
TEST(MusicBrainzDiscIdTest, MatchesThePublishedId) {
  AudioToc toc;
  toc.first_track = 1;
  toc.starts = {0, 850};  // LBA: the lead-in's 150 sectors left out
  toc.lead_out = 1850;
  EXPECT_EQ(MusicBrainzDiscId(toc).value_or(""), "YPv1TJ03f7pu6fgwp1cpr3cVsf0-");
  EXPECT_FALSE(MusicBrainzDiscId(AudioToc{}).has_value());
}

// Titles split over several lines, or a track without a title, must not
// shift or cut the titles the cue sheet gives each track.
TEST(CddbTitlesTest, JoinsContinuedKeysAndKeepsPositions) {
  const CddbTitles titles = ParseCddbTitles(
      "# xmcd\r\nDISCID=0a0b0c0d\r\nDTITLE=AC/DC / Live: at\r\nDTITLE= \"Home\"\r\n"
      "TTITLE0=Long \r\nTTITLE2=Third\nTTITLE0=Title\r\nTTITLEx=ignored\r\nEXTD=\r\n");
  EXPECT_EQ(titles.artist, "AC/DC");
  EXPECT_EQ(titles.album, "Live: at \"Home\"");
  EXPECT_EQ(titles.tracks, (std::vector<std::string>{"Long Title", "", "Third"}));
  EXPECT_EQ(ParseCddbTitles("DTITLE=Only an album\n").album, "Only an album");
}

RipReport SampleReport() {
  RipReport report;
  report.program = "vynrip test";
  report.date = "2026-01-02T03:04:05Z";
  report.drive = "VYN Virtual";
  report.read_offset = 6;
  report.format = "FLAC";
  report.toc = {{1, 0, 150, true}, {2, 150, 75, true}};
  report.lead_out_lba = 225;
  report.cddb_id = "05021002";
  report.accuraterip_ids = kTwoTrackDisc;
  report.album = "Say \"Hi\"";
  report.album_performer = "AC/DC";
  TrackReport one;
  one.number = 1;
  one.file = "/out/Track 01.flac";
  one.title = "First\nLine";
  one.sectors = 150;
  one.has_result = one.complete = true;
  one.crc32 = 0x0a0b0c0d;
  one.verdict = {AccurateRipStatus::kAccurate, 1, 3, 0};
  TrackReport two = one;
  two.number = 2;
  two.file = "/out/Track 02.mp3";
  two.title.clear();
  two.start_lba = 150;
  two.sectors = 75;
  two.unreadable_lbas = {160, 161};
  two.recovered_lbas = {150, 152, 153, 154, 158, 170, 171};
  two.verdict = {AccurateRipStatus::kMismatch, 0, 0, 4};
  report.tracks = {one, two};
  return report;
}

// A player plays the files as the disc only when each FILE line names the
// file beside the sheet with its type, and each track starts at 00:00:00;
// a quote in a title must not end the field.
TEST(RipReportTest, CueSheetHasOneFilePerTrack) {
  const RipReport report = SampleReport();
  EXPECT_EQ(CueSheetText(report),
            "REM DISCID 05021002\n"
            "REM COMMENT \"vynrip test\"\n"
            "PERFORMER \"AC/DC\"\n"
            "TITLE \"Say 'Hi'\"\n"
            "FILE \"Track 01.flac\" WAVE\n"
            "  TRACK 01 AUDIO\n"
            "    TITLE \"First Line\"\n"
            "    INDEX 01 00:00:00\n"
            "FILE \"Track 02.mp3\" MP3\n"
            "  TRACK 02 AUDIO\n"
            "    INDEX 01 00:00:00\n");
  EXPECT_EQ(CueSheetName(report), "AC_DC - Say _Hi_.cue");
  // Files a template put in sub-folders are named from the sheet's folder.
  RipReport nested = report;
  nested.tracks[0].file = "/out/Rock/AC_DC/Track 01.flac";
  EXPECT_NE(CueSheetText(nested, "/out").find("FILE \"Rock/AC_DC/Track 01.flac\" WAVE\n"),
            std::string::npos)
      << CueSheetText(nested, "/out");
  RipReport unnamed;
  unnamed.cddb_id = "05021002";
  EXPECT_EQ(CueSheetName(unnamed), "05021002.cue");
}

// The summary must never call a rip with unreadable sectors or a mismatch
// accurate, and the log must list the sectors (recovered ones as ranges
// of neighbours) and the verdicts.
TEST(RipReportTest, LogAndSummarySayWhatIsWrong) {
  RipReport report = SampleReport();
  EXPECT_EQ(RipSummary(report),
            "2 unreadable sectors in track 2; track 2 does not match AccurateRip; track 1 "
            "accurately ripped");
  const std::string log = RipLogText(report);
  for (const char* part :
       {"Read offset:         +6 samples", "AccurateRip ids:     0000f21c-00027ef8-05021002 (002",
        "  Unreadable:        2 sectors: 160 161", "accurately ripped (v1, confidence 3",
        "mismatch (best confidence 4)", "  CRC32:             0a0b0c0d",
        "  Title:             First Line\n",
        "  Re-read and recovered: 150, 152-154, 158, 170-171\n",
        "  Re-read and recovered: none\n"}) {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
  }
  EXPECT_TRUE(HasUnreadable(report));
  report.tracks[1].unreadable_lbas.clear();
  report.tracks[1].verdict = {AccurateRipStatus::kAccurate, 2, 1, 0};
  EXPECT_EQ(RipSummary(report), "All tracks accurately ripped");
  EXPECT_FALSE(HasUnreadable(report));
}

}  // namespace
}  // namespace vyn::rip
