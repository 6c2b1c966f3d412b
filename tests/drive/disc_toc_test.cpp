/*
 * Builds READ TOC replies by hand, parses them with ParseTocReply, and checks the track extents,
 * sizes, durations and audio flags derived from the table. It also checks how ApplySessionLayout
 * shortens tracks from session information and full-TOC data, and how malformed or empty replies
 * are bounded. ReplyOf and SessionsOf turn each table-driven case into the wire reply and the
 * FullTocSessions arrays. Each case is parsed fresh, and the session cases apply the layout before
 * reading any extent.
 */
#include "drive/disc_toc.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "drive/session_layout.h"

namespace vyn {
namespace {

// One TOC descriptor as ReplyOf encodes it; the lead-out is the entry whose number is
// kLeadOutTrack.
struct Entry {
  std::uint8_t adr_control;
  std::uint8_t number;
  std::int32_t lba;
};

constexpr std::uint8_t kAudio = 0x10;
// 0x11 differs from 0x10 only in bit 0 of the control nibble, while 0x14 sets bit 2, the data bit.
constexpr std::uint8_t kAudioPreEmphasis = 0x11;
constexpr std::uint8_t kData = 0x14;

// A READ TOC reply as a drive sends it: header, then 8-byte descriptors.
TocReply ReplyOf(const std::vector<Entry>& entries) {
  TocReply reply{};
  // The length counts the bytes after itself: the two track-number bytes plus 8 per descriptor, so
  // three entries give 26.
  int length = 2 + 8 * static_cast<int>(entries.size());
  reply[0] = static_cast<std::uint8_t>(length >> 8);
  reply[1] = static_cast<std::uint8_t>(length);
  // The first-track byte is always 1 and the last-track byte is the count of entries before the
  // lead-out. The header therefore matches the descriptors only when tracks are numbered from 1.
  reply[2] = 1;
  reply[3] = static_cast<std::uint8_t>(entries.empty() ? 0 : entries.size() - 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Descriptors start at byte 4 and leave bytes 0 and 3 zero. The LBA goes big-endian into bytes
    // 4 to 7, so a negative LBA is written as its two's-complement bits.
    std::uint8_t* d = reply.data() + 4 + 8 * i;
    d[1] = entries[i].adr_control;
    d[2] = entries[i].number;
    auto lba = static_cast<std::uint32_t>(entries[i].lba);
    d[4] = static_cast<std::uint8_t>(lba >> 24);
    d[5] = static_cast<std::uint8_t>(lba >> 16);
    d[6] = static_cast<std::uint8_t>(lba >> 8);
    d[7] = static_cast<std::uint8_t>(lba);
  }
  return reply;
}

// The expected extent of one track, whose end is its last frame, inclusive.
struct TrackExpectation {
  int number;
  std::int32_t start;
  std::int32_t end;
  bool audio;
};

// Catches every departure from the extent rule: the inclusive last frame,
// the session gap only where the data bit changes, and the lead-out.
TEST(DiscTocTest, TrackExtentsForTheLayoutsThatMatter) {
  // Twelve 15000-frame tracks and a lead-out 33 frames late. Track 12 therefore runs 165000 to
  // 180032, and the disc lasts 180033 / 75 = 2400 seconds.
  std::vector<Entry> twelve;
  for (int n = 1; n <= 12; ++n)
    twelve.push_back({kAudio, std::uint8_t(n), (n - 1) * 15000});
  twelve.push_back({kAudio, kLeadOutTrack, 12 * 15000 + 33});

  std::vector<Entry> two_sessions;
  for (int n = 1; n <= 10; ++n)
    two_sessions.push_back({kAudio, std::uint8_t(n), (n - 1) * 10000});
  // The data track sits a session gap after 100000, so track 10 is expected to end at 99999 rather
  // than at 100000 + gap - 1.
  two_sessions.push_back({kData, 11, 100000 + kSessionGapFrames});
  two_sessions.push_back({kData, kLeadOutTrack, 150000});

  static const struct {
    const char* name;
    std::vector<Entry> entries;
    std::vector<TrackExpectation> tracks;
    std::uint32_t disc_seconds;
    bool has_audio;
  } kCases[] = {
      {"twelve tracks",
       twelve,
       {{1, 0, 14999, true}, {12, 165000, 180032, true}},
       180033 / 75,
       true},
      {"ten seconds exactly",
       {{kAudio, 1, 0}, {kAudio, 2, 750}, {kAudio, kLeadOutTrack, 900}},
       {{1, 0, 749, true}, {2, 750, 899, true}},
       12,
       true},
      {"data track in a second session",
       two_sessions,
       {{10, 90000, 100000 - 1, true}, {11, 100000 + kSessionGapFrames, 149999, false}},
       150000 / 75,
       true},
      {"data track first",
       {{kData, 1, 0}, {kAudio, 2, 5000}, {kAudio, 3, 8000}, {kAudio, kLeadOutTrack, 9000}},
       {{1, 0, 4999, false}, {2, 5000, 7999, true}, {3, 8000, 8999, true}},
       120,
       true},
      {"pre-emphasis neighbours",
       {{kAudio, 1, 0},
        {kAudioPreEmphasis, 2, 3000},
        {kAudio, 3, 6000},
        {kAudio, kLeadOutTrack, 9000}},
       {{1, 0, 2999, true}, {2, 3000, 5999, true}, {3, 6000, 8999, true}},
       120,
       true},
      {"data only",
       {{kData, 1, 0}, {kData, 2, 4000}, {kData, kLeadOutTrack, 7500}},
       {{1, 0, 3999, false}, {2, 4000, 7499, false}},
       100,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // entry_count includes the lead-out, so a table of n tracks has n + 1 entries.
    DiscToc toc = ParseTocReply(ReplyOf(c.entries));
    ASSERT_EQ(toc.entry_count, static_cast<int>(c.entries.size()));
    for (const auto& t : c.tracks) {
      SCOPED_TRACE(t.number);
      // In the data-first case track 1 ends at 4999 with no gap taken, and pre-emphasis changes no
      // extent. The gap is expected only where an audio track is followed by a data track.
      EXPECT_EQ(TrackStartLba(toc, t.number), t.start);
      EXPECT_EQ(TrackEndLba(toc, t.number), t.end);
      // Frames are counted inclusively: 0 to 749 is 750 frames, 10 seconds and 750 * 2352 bytes.
      std::int32_t frames = t.end - t.start + 1;
      EXPECT_EQ(TrackFrames(toc, t.number), frames);
      EXPECT_EQ(TrackDurationSeconds(toc, t.number), static_cast<std::uint32_t>(frames / 75));
      EXPECT_EQ(TrackSizeBytes(toc, t.number), frames * 2352);
      // IsAudioEntry takes the zero-based index, not the track number.
      EXPECT_EQ(IsAudioEntry(toc, t.number - 1), t.audio);
    }
    // With every case starting at 0, the duration is the lead-out / 75, truncated: 900 / 75 = 12,
    // and 7500 / 75 = 100 for the data-only disc.
    EXPECT_EQ(DiscDurationSeconds(toc), c.disc_seconds);
    EXPECT_EQ(HasAudioTrack(toc), c.has_audio);
  }
}

// What a full TOC says: each track's session and each session's lead-out.
struct FullToc {
  std::vector<std::pair<int, int>> track_sessions;      // track number, session
  std::vector<std::pair<int, std::int32_t>> lead_outs;  // session, lead-out LBA
  // Each session's first and last track as given by the A0 and A1 points.
  std::vector<std::array<int, 3>> ranges;               // session, A0, A1
};

// Only the listed track and session slots are written; each array is indexed by track or session
// number.
FullTocSessions SessionsOf(const FullToc& full) {
  FullTocSessions sessions;
  for (auto [track, session] : full.track_sessions)
    sessions.session_of_track[track] = static_cast<std::uint8_t>(session);
  for (auto [session, lead_out] : full.lead_outs)
    sessions.lead_out[session] = lead_out;
  for (auto [session, first, last] : full.ranges) {
    sessions.first_track[session] = static_cast<std::uint8_t>(first);
    sessions.last_track[session] = static_cast<std::uint8_t>(last);
  }
  return sessions;
}

// Catches a track shortened where no session ends (audio and data in one
// session, mixed mode), one left long where a session does end (two audio
// sessions, the first track before a data session), a lead-out taken past
// the next track or below the track's start, and a wrong fallback when the
// drive gives only part of the layout or none.
TEST(DiscTocTest, OnlyASessionBoundaryShortensATrack) {
  constexpr std::int32_t kGap = kSessionGapFrames;  // 11400
  const std::vector<Entry> cd_extra = {
      {kAudio, 1, 0}, {kData, 2, 450 + kGap}, {kData, kLeadOutTrack, 450 + kGap + 300}};
  const std::vector<Entry> audio_and_data = {
      {kAudio, 1, 0}, {kAudio, 2, 4500}, {kData, 3, 19500}, {kData, kLeadOutTrack, 22500}};
  const std::vector<Entry> two_audio_sessions = {
      {kAudio, 1, 0}, {kAudio, 2, 300 + kGap}, {kAudio, kLeadOutTrack, 600 + kGap}};
  // Tracks 1 and 2 are in session 1, track 3 in session 2 and data track 4 in session 3. With
  // session information alone, only the 3-to-4 boundary is pinned, so track 2 runs to 699 + gap.
  const std::vector<Entry> three_sessions = {{kAudio, 1, 0},
                                             {kAudio, 2, 500},
                                             {kAudio, 3, 700 + kGap},
                                             {kData, 4, 1000 + 2 * kGap},
                                             {kData, kLeadOutTrack, 1200 + 2 * kGap}};
  const std::vector<Entry> mixed_mode = {
      {kData, 1, 0}, {kAudio, 2, 20000}, {kAudio, 3, 23000}, {kAudio, kLeadOutTrack, 25000}};
  const FullToc cd_extra_full = {{{1, 1}, {2, 2}}, {{1, 450}, {2, 750 + kGap}}, {}};
  const FullToc three_full = {{{1, 1}, {2, 1}, {3, 2}, {4, 3}}, {{1, 700}, {2, 1000 + kGap}}, {}};
  // The expected ends for this information leave tracks that share a session unshortened, even
  // where audio meets data.
  const SessionInfo one_session{1, 1, 1, 0};

  static const struct {
    const char* name;
    std::vector<Entry> entries;
    std::optional<SessionInfo> info;
    std::optional<FullToc> full;
    std::vector<std::int32_t> ends;  // last frame of each track
  } kCases[] = {
      {"lone audio before a data session, lead-out reported",
       cd_extra,
       SessionInfo{1, 2, 2, 450 + kGap},
       cd_extra_full,
       {449, 749 + kGap}},
      {"lone audio before a data session, no lead-out reported",
       cd_extra,
       SessionInfo{1, 2, 2, 450 + kGap},
       std::nullopt,
       {449, 749 + kGap}},
      {"lone audio before a data session, no session information",
       cd_extra,
       std::nullopt,
       std::nullopt,
       {449, 749 + kGap}},
      {"audio and data in one session",
       audio_and_data,
       one_session,
       std::nullopt,
       {4499, 19499, 22499}},
      {"audio and data, no session information: the data bit is taken for a boundary",
       audio_and_data,
       std::nullopt,
       std::nullopt,
       {4499, 19500 - 11401, 22499}},
      {"two audio sessions",
       two_audio_sessions,
       SessionInfo{1, 2, 2, 300 + kGap},
       FullToc{{{1, 1}, {2, 2}}, {{1, 300}}, {}},
       {299, 599 + kGap}},
      {"two audio sessions, no session information: no boundary seen",
       two_audio_sessions,
       std::nullopt,
       std::nullopt,
       {299 + kGap, 599 + kGap}},
      {"three sessions",
       three_sessions,
       SessionInfo{1, 3, 4, 1000 + 2 * kGap},
       three_full,
       {499, 699, 999 + kGap, 1199 + 2 * kGap}},
      {"three sessions, session information only: the last boundary is certain",
       three_sessions,
       SessionInfo{1, 3, 4, 1000 + 2 * kGap},
       std::nullopt,
       {499, 699 + kGap, 1000 + 2 * kGap - 11401, 1199 + 2 * kGap}},
      {"a full TOC that names each session's tracks by A0 and A1 only",
       three_sessions,
       SessionInfo{1, 3, 4, 1000 + 2 * kGap},
       FullToc{{}, {{1, 700}, {2, 1000 + kGap}}, {{1, 1, 2}, {2, 3, 3}, {3, 4, 4}}},
       {499, 699, 999 + kGap, 1199 + 2 * kGap}},
      {"mixed mode in one session", mixed_mode, one_session, std::nullopt, {19999, 22999, 24999}},
      {"a lead-out past the next track is not believed",
       two_audio_sessions,
       SessionInfo{1, 2, 2, 300 + kGap},
       FullToc{{{1, 1}, {2, 2}}, {{1, 99999}}, {}},
       {299 + kGap, 599 + kGap}},
      {"a lead-out before the track's start gives no frames, never fewer",
       {{kAudio, 1, 0}, {kAudio, 2, 5000}, {kData, 3, 20000}, {kData, kLeadOutTrack, 20300}},
       SessionInfo{1, 2, 3, 20000},
       FullToc{{{1, 1}, {2, 1}, {3, 2}}, {{1, 10}}, {}},
       {4999, 4999, 20299}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DiscToc toc = ParseTocReply(ReplyOf(c.entries));
    std::optional<FullTocSessions> full;
    if (c.full)
      full = SessionsOf(*c.full);
    // When a session lead-out is not believed, the track runs to the next track's start, as the
    // 99999 case shows with 299 + gap.
    ApplySessionLayout(&toc, c.info, full);
    ASSERT_EQ(toc.TrackCount(), static_cast<int>(c.ends.size()));
    for (int i = 0; i < toc.TrackCount(); ++i) {
      SCOPED_TRACE(::testing::Message() << "track " << i + 1);
      const int number = TrackNumberAt(toc, i);
      EXPECT_EQ(TrackEndLba(toc, number), c.ends[i]);
      // In the last case the session-1 lead-out of 10 lies below track 2's start of 5000, so track
      // 2 ends at 4999, giving 0 frames. Track 1 also keeps 4999.
      const std::int32_t frames = std::max(0, c.ends[i] - toc.start_lba[i] + 1);
      EXPECT_EQ(TrackFrames(toc, number), frames);
      EXPECT_EQ(TrackSizeBytes(toc, number), frames * 2352);
    }
    // The duration spans the first start to the last end, inclusive. For three sessions that is
    // (1199 + 22800 + 1) / 75 = 320.
    EXPECT_EQ(DiscDurationSeconds(toc),
              static_cast<std::uint32_t>(c.ends.back() - toc.start_lba[0] + 1) / 75);
  }
}

// Catches a track taken by its position's number on a disc numbered from 2
// (a phantom track 1, the last track lost) and a disc duration that stops
// at the wrong track.
TEST(DiscTocTest, ADiscNumberedFromTwoKeepsItsNumbers) {
  std::vector<Entry> entries;
  for (int n = 2; n <= 11; ++n)
    entries.push_back({kAudio, static_cast<std::uint8_t>(n), (n - 2) * 1000});
  // Ten 1000-frame tracks numbered 2 to 11 and a lead-out 7 frames after the last. Track 11 thus
  // holds 1007 frames and the disc lasts 10007 / 75 = 133 seconds.
  entries.push_back({kAudio, kLeadOutTrack, 10 * 1000 + 7});
  const DiscToc toc = ParseTocReply(ReplyOf(entries));
  ASSERT_EQ(toc.TrackCount(), 10);
  // TrackNumberAt takes a position, while TrackStartLba and TrackFrames take a track number.
  // Position 0 is track 2, and a number not on the disc gives -1 or 0 frames.
  EXPECT_EQ(TrackNumberAt(toc, 0), 2);
  EXPECT_EQ(TrackNumberAt(toc, 9), 11);
  EXPECT_EQ(TrackNumberAt(toc, 10), kLeadOutTrack);
  EXPECT_EQ(TrackNumberAt(toc, 11), 0) << "past the table";
  EXPECT_EQ(TrackStartLba(toc, 1), -1);
  EXPECT_EQ(TrackFrames(toc, 1), 0);
  EXPECT_EQ(TrackFrames(toc, 2), 1000);
  EXPECT_EQ(TrackFrames(toc, 11), 1007);
  EXPECT_EQ(DiscDurationSeconds(toc), 10007u / 75);
}

// Catches a parser that trusts the announced length past the table or the
// reply.
TEST(DiscTocTest, MalformedRepliesNeverOverrunTheTable) {
  // A length of 2 + 8n gives n entries. A hundred are kept whole, while a hundred and one, a
  // length past the reply, or one too short for a descriptor all yield none.
  static const struct {
    const char* name;
    int data_length;
    int entries;
  } kCases[] = {
      {"empty", 0, 0},
      {"too short for a descriptor", 1, 0},
      {"one descriptor", 10, 1},
      {"a hundred descriptors", 2 + 8 * 100, 100},
      {"a hundred and one", 2 + 8 * 101, 0},
      {"past the reply", 0xFFFF, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TocReply reply{};
    // Filling with 0x01 makes every byte past the length look like a descriptor. Any read beyond
    // the allowed length would then show up as extra entries or a nonzero spare slot.
    reply.fill(0x01);
    reply[0] = static_cast<std::uint8_t>(c.data_length >> 8);
    reply[1] = static_cast<std::uint8_t>(c.data_length);
    DiscToc toc = ParseTocReply(reply);
    EXPECT_EQ(toc.entry_count, c.entries);
    EXPECT_EQ(toc.adr_control[kMaxTocEntries], 0) << "the slot past the table stays zero";
  }
}

TEST(DiscTocTest, NoDiscAndMissingTracks) {
  // An all-zero reply parses to no tracks, zero duration and no audio.
  DiscToc empty = ParseTocReply(TocReply{});
  EXPECT_EQ(empty.TrackCount(), 0);
  EXPECT_EQ(DiscDurationSeconds(empty), 0u);
  EXPECT_FALSE(HasAudioTrack(empty));
  DiscToc toc = ParseTocReply(ReplyOf({{kAudio, 1, 0}, {kAudio, kLeadOutTrack, 900}}));
  EXPECT_EQ(TrackStartLba(toc, 2), -1);
  EXPECT_EQ(TrackEndLba(toc, 0xAA), -1) << "nothing follows the lead-out";
  EXPECT_FALSE(IsAudioEntry(toc, 1)) << "the lead-out is not a track";
}

}  // namespace
}  // namespace vyn
