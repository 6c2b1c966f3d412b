#include "extract/track_range.h"

#include <gtest/gtest.h>

#include "tests/extract/scripted_drive.h"

namespace vyn {
namespace {

using testing::AudioToc;

// Two sessions: two audio tracks, then a data track 11400 frames after the
// first session's end.
DiscToc AudioThenDataSession() {
  DiscToc toc;
  toc.entry_count = 4;
  toc.adr_control = {0x10, 0x10, 0x14, 0x14};
  toc.track_number = {1, 2, 3, kLeadOutTrack};
  toc.start_lba = {0, 700, 1151 + 11400, 1151 + 11400 + 2000};
  return toc;
}

// One audio track, then a data session (no session information: the data
// bit marks the boundary, for the first track too).
DiscToc LoneAudioThenDataSession() {
  DiscToc toc;
  toc.entry_count = 3;
  toc.adr_control = {0x10, 0x14, 0x14};
  toc.track_number = {1, 2, kLeadOutTrack};
  toc.start_lba = {0, 1500 + 11400, 1500 + 11400 + 300};
  return toc;
}

// A data track first, then audio (mixed mode).
DiscToc DataThenAudio() {
  DiscToc toc;
  toc.entry_count = 3;
  toc.adr_control = {0x14, 0x10, 0x10};
  toc.track_number = {1, 2, kLeadOutTrack};
  toc.start_lba = {0, 3000, 5000};
  return toc;
}

// Two audio sessions of 300 frames, as the drive reports them.
DiscToc TwoAudioSessions() {
  DiscToc toc = AudioToc({300 + 11400, 300});
  toc.session_end[0] = SessionEnd::kYes;
  toc.session_lead_out[0] = 300;
  return toc;
}

// Audio, then audio and data in the same session, as the drive reports it.
DiscToc AudioAndDataInOneSession() {
  DiscToc toc = AudioToc({4500, 15000, 3000});
  toc.adr_control[2] = 0x14;
  toc.session_end[0] = toc.session_end[1] = SessionEnd::kNo;
  return toc;
}

// Tracks 2 and 3 (the later disc of a set).
DiscToc NumberedFromTwo() {
  DiscToc toc = AudioToc({700, 300});
  toc.track_number[0] = 2;
  toc.track_number[1] = 3;
  return toc;
}

// Catches a range that drops the track's last sector or adds any, takes a
// track by its position's number rather than its entry, or lets reads run
// into the lead-out, a session gap or a data track, or back into a data
// track or an earlier session.
TEST(TrackRangeTest, DeliversTheWholeTrackAndReadsOnlyTheSessionsAudio) {
  const struct {
    const char* name;
    DiscToc toc;
    int track_index;
    TrackRange expected;
  } kCases[] = {
      {"first of three", AudioToc({4500, 750, 1200}), 0, {0, 4500, 6450}},
      {"middle", AudioToc({4500, 750, 1200}), 1, {4500, 5250, 6450}},
      {"last before the lead-out", AudioToc({4500, 750, 1200}), 2, {5250, 6450, 6450}},
      {"a 4-sector track is 4 sectors", AudioToc({4, 100}), 0, {0, 4, 104}},
      {"a 1-sector last track is 1 sector", AudioToc({100, 1}), 1, {100, 101, 101}},
      {"a position past the table is empty", AudioToc({100}), 5, {0, 0, kNoReadLimit}},
      {"a negative position is empty", AudioToc({100}), -1, {0, 0, kNoReadLimit}},
      {"audio before the last of a session", AudioThenDataSession(), 0, {0, 700, 1151}},
      {"last audio before a data session", AudioThenDataSession(), 1, {700, 1151, 1151}},
      {"audio after a data track", DataThenAudio(), 1, {3000, 5000, 5000, 3000}},
      {"lone audio before a data session", LoneAudioThenDataSession(), 0, {0, 1500, 1500}},
      {"end of the first audio session", TwoAudioSessions(), 0, {0, 300, 300}},
      {"the second audio session", TwoAudioSessions(), 1, {11700, 12000, 12000, 11700}},
      {"audio before data of its session", AudioAndDataInOneSession(), 1, {4500, 19500, 19500}},
      {"first entry of a disc numbered from 2", NumberedFromTwo(), 0, {0, 700, 1000}},
      {"last entry of a disc numbered from 2", NumberedFromTwo(), 1, {700, 1000, 1000}},
      {"a track behind a hidden first pregap", AudioToc({150, 850}), 1, {150, 1000, 1000}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    const TrackRange range = RangeOfTrack(test.toc, test.track_index);
    EXPECT_EQ(range, test.expected);
  }
}

// Catches a delivered length that disagrees with the track's Size.
TEST(TrackRangeTest, DeliveredBytesEqualTheTracksSize) {
  const DiscToc toc = AudioToc({4500, 750, 1200});
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(RangeOfTrack(toc, index).sectors() * kFrameBytes,
              TrackSizeBytes(toc, TrackNumberAt(toc, index)));
  }
}

}  // namespace
}  // namespace vyn
