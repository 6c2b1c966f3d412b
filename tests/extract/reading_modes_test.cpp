// End to end against the virtual drive: a drive's read offset corrected by
// the reader's, and read errors (flaky and unreadable sectors) in burst
// and secure mode. Tracks are read through the sector reader into memory
// and compared with the audio the disc holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extract/sector_reader.h"
#include "extract/track_range.h"
#include "tests/extract/rip_track.h"
#include "tests/extract/synthetic_pcm.h"
#include "tests/extract/virtual_disc.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watchdog.h"
#include "tests/support/wav_reader.h"

namespace vyn {
namespace {

using testing::FinishWithin;
using testing::VirtualDisc;

constexpr auto kDeadline = std::chrono::seconds(120);

struct Ripped {
  std::vector<BYTE> pcm;
  ReadReport report;
  int jitter_misses = 0;
  bool failed = false;
};

Ripped ReadWholeTrack(SectorReader& reader,
                      const DriveRecord& drive,
                      int index,
                      const ReadOptions& options) {
  Ripped ripped;
  reader.Prepare(drive, index, options);
  std::vector<BYTE> chunk(kChunkBytes);
  for (;;) {
    std::uint32_t length = 0;
    const ReadStatus status = reader.ReadNext(chunk, &length);
    if (status == ReadStatus::kFailed) {
      ripped.failed = true;
      break;
    }
    if (length == 0)
      break;
    ripped.pcm.insert(ripped.pcm.end(), chunk.begin(), chunk.begin() + length);
    if (status == ReadStatus::kChunkAfterJitterMiss)
      ++ripped.jitter_misses;
  }
  ripped.report = reader.report();
  EXPECT_EQ(ripped.report.jitter_misses, ripped.jitter_misses);
  reader.Release();
  return ripped;
}

// The track's audio as a drive with read offset `drive_offset` read with
// offset `read_offset` gives it: the disc's audio from the track's first
// sample + (read_offset − drive_offset) on, except where the reads would
// have had to reach outside the track's run of audio: silence there.
std::vector<BYTE> ExpectedAudio(const DiscToc& toc,
                                int index,
                                int read_offset,
                                int drive_offset = -1000000) {
  if (drive_offset == -1000000)
    drive_offset = read_offset;
  const TrackRange range = RangeOfTrack(toc, index);
  const std::int64_t frames = std::int64_t{range.sectors()} * 588;
  std::vector<BYTE> pcm(static_cast<std::size_t>(frames) * 4, 0);
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::int64_t asked = std::int64_t{range.first_lba} * 588 + i + read_offset;
    const std::int64_t audio = asked - drive_offset;
    if (asked >= std::int64_t{range.read_floor_lba} * 588 &&
        asked < std::int64_t{range.read_limit_lba} * 588) {
      virtual_drive::EncodeSyntheticFrame(static_cast<std::uint32_t>(audio),
                                          &pcm[static_cast<std::size_t>(i) * 4]);
    }
  }
  return pcm;
}

// Names the first differing stereo frame, or empty.
std::string FirstDifference(const std::vector<BYTE>& got, const std::vector<BYTE>& want) {
  if (got.size() != want.size())
    return "length " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
  const auto wrong = std::mismatch(got.begin(), got.end(), want.begin());
  if (wrong.first == got.end())
    return {};
  return "stereo frame " + std::to_string((wrong.first - got.begin()) / 4) + " differs";
}

std::vector<int> AudioTracks(const DiscToc& toc) {
  std::vector<int> tracks;
  for (int index = 0; index < toc.TrackCount(); ++index) {
    if (IsAudioEntry(toc, index))
      tracks.push_back(index);
  }
  return tracks;
}

class ReadOffsetTest : public ::testing::TestWithParam<const char*> {
 protected:
  ~ReadOffsetTest() override { VynVirtualSetReadOffset(0, 0); }
  std::atomic<std::int32_t> correction_{0};
};

// Catches an offset applied with the wrong sign or size, a stream that is
// not the track's size, a cut first chunk that loses or repeats samples at
// the next seam, and reads that reach the lead-in, the lead-out, a data
// track or a session gap (a refused read is retried and listed): the first,
// middle and last tracks come back as the disc's audio, with silence only
// where the drive's offset pushed audio beyond what may be read.
TEST_P(ReadOffsetTest, ReadingWithTheDrivesOffsetGivesBackTheTrueAudio) {
  FinishWithin(kDeadline, [&] {
    VirtualDisc disc(GetParam());
    ASSERT_TRUE(disc.ok());
    const DiscToc& toc = disc.drive().toc;
    for (int offset : {0, 6, -6, 667, -667, 1776, -5880}) {
      VynVirtualSetReadOffset(0, offset);
      for (std::int32_t correction : {0, 1}) {
        correction_ = correction;
        SectorReader reader(correction_);
        for (int index : AudioTracks(toc)) {
          for (bool secure : {false, true}) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", correction " +
                         std::to_string(correction) + (secure ? ", secure" : ", burst") +
                         ", track " + std::to_string(index + 1));
            const Ripped ripped = ReadWholeTrack(reader, disc.drive(), index, {offset, secure});
            ASSERT_FALSE(ripped.failed);
            EXPECT_EQ(FirstDifference(ripped.pcm, ExpectedAudio(toc, index, offset)), "");
            EXPECT_EQ(ripped.report.unreadable_lbas, std::vector<std::int32_t>{});
            EXPECT_EQ(ripped.report.rereads, 0);
            EXPECT_EQ(ripped.report.recovered_lbas, std::vector<std::int32_t>{});
            EXPECT_EQ(ripped.jitter_misses, 0);
          }
        }
      }
    }
  });
}

// Catches a reader that shifts the other way: on a drive without an
// offset, reading with offset N delivers the disc's audio from N samples
// behind the track's start.
TEST_P(ReadOffsetTest, AnOffsetMovesTheStreamBySamples) {
  FinishWithin(kDeadline, [&] {
    VirtualDisc disc(GetParam());
    ASSERT_TRUE(disc.ok());
    SectorReader reader(correction_);
    const DiscToc& toc = disc.drive().toc;
    const int middle = AudioTracks(toc)[1];
    for (int offset : {667, -667}) {
      SCOPED_TRACE(offset);
      const Ripped ripped = ReadWholeTrack(reader, disc.drive(), middle, {offset, false});
      EXPECT_EQ(FirstDifference(ripped.pcm, ExpectedAudio(toc, middle, offset, 0)), "");
    }
  });
}

// Catches a corrected stream that the worker's path (reader, WAV sink)
// does not carry whole: the WAV file of the last track, read with the
// drive's offset, holds the corrected audio and is the track's size.
TEST_P(ReadOffsetTest, TheWavFileHoldsTheCorrectedAudio) {
  FinishWithin(kDeadline, [&] {
    VirtualDisc disc(GetParam());
    ASSERT_TRUE(disc.ok());
    const DiscToc& toc = disc.drive().toc;
    const int last = AudioTracks(toc).back();
    testing::TempFolder folder;
    correction_ = 1;
    SectorReader reader(correction_);
    for (int offset : {1776, -667}) {
      SCOPED_TRACE(offset);
      VynVirtualSetReadOffset(0, offset);
      const auto path = folder.path() / "last.wav";
      const testing::RipOutcome outcome =
          testing::RipTrack(reader, disc.drive(), last, path, {offset, false});
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(FirstDifference(testing::WavData(testing::FileBytes(path)),
                                ExpectedAudio(toc, last, offset)),
                "");
    }
  });
}

// Audio up to the lead-out with a track shorter than a chunk; a data track
// first, so the first audio track's reads must not reach back into it.
INSTANTIATE_TEST_SUITE_P(Discs,
                         ReadOffsetTest,
                         ::testing::Values("synthetic:a1200,a20,a377,a910",
                                           "synthetic:d300,a700,a451,a300"));

class ReadErrorsTest : public ::testing::Test {
 protected:
  ReadErrorsTest() : disc_("synthetic:a1200,a377,a910") {}
  ~ReadErrorsTest() override {
    VynVirtualClearFlaky(0);
    VynVirtualClearUnreadable(0);
  }

  VirtualDisc disc_;
  std::atomic<std::int32_t> correction_{0};
};

// Catches secure mode delivering a sector on one read, letting two wrong
// reads pass, giving up before a sector settles, or reporting settled
// sectors as unreadable: sectors that read wrong a few times (at a chunk's
// first and last sector, in an overlap, in the last chunk) come back
// bit-exact, are counted as rereads and listed as recovered, exactly
// them, whatever else the overlap made the reader read again.
TEST_F(ReadErrorsTest, SecureModeOutlastsFlakySectors) {
  FinishWithin(kDeadline, [&] {
    ASSERT_TRUE(disc_.ok());
    const DiscToc& toc = disc_.drive().toc;
    for (std::int32_t correction : {0, 1}) {
      SCOPED_TRACE(correction ? "correction on" : "correction off");
      correction_ = correction;
      VynVirtualClearFlaky(0);
      VynVirtualAddFlaky(0, 0, 1, 1);
      VynVirtualAddFlaky(0, 25, 2, 3);
      VynVirtualAddFlaky(0, 40, 1, 14);  // settles on the 16th and last read
      VynVirtualAddFlaky(0, 1190, 10, 2);
      SectorReader reader(correction_);
      const Ripped ripped = ReadWholeTrack(reader, disc_.drive(), 0, {0, true});
      EXPECT_EQ(FirstDifference(ripped.pcm, ExpectedAudio(toc, 0, 0)), "");
      EXPECT_EQ(ripped.report.unreadable_lbas, std::vector<std::int32_t>{});
      EXPECT_GT(ripped.report.rereads, 0);
      std::vector<std::int32_t> flaky = {0, 25, 26, 40};
      for (std::int32_t lba = 1190; lba < 1200; ++lba)
        flaky.push_back(lba);
      EXPECT_EQ(ripped.report.recovered_lbas, flaky);
      EXPECT_EQ(ripped.jitter_misses, 0);
    }
  });
}

// Catches sectors that never settle delivered as wrong data, or not
// listed, or listed as their neighbours.
TEST_F(ReadErrorsTest, SecureModeListsSectorsThatNeverAgree) {
  FinishWithin(kDeadline, [&] {
    ASSERT_TRUE(disc_.ok());
    VynVirtualAddFlaky(0, 1300, 2, 100);
    VynVirtualAddUnreadable(0, 1400, 1);
    SectorReader reader(correction_);
    const Ripped ripped = ReadWholeTrack(reader, disc_.drive(), 1, {0, true});
    std::vector<BYTE> expected = ExpectedAudio(disc_.drive().toc, 1, 0);
    for (std::int32_t lba : {1300, 1301, 1400})
      std::fill_n(expected.begin() + (lba - 1200) * 2352, 2352, 0);
    EXPECT_EQ(FirstDifference(ripped.pcm, expected), "");
    EXPECT_EQ(ripped.report.unreadable_lbas, (std::vector<std::int32_t>{1300, 1301, 1400}));
    EXPECT_EQ(ripped.report.recovered_lbas, std::vector<std::int32_t>{});
  });
}

// Catches burst mode that hides unreadable sectors, silences more than
// them, or re-reads what read fine; and shows its limit: a sector that
// returns wrong data without an error passes unseen (secure mode's job).
TEST_F(ReadErrorsTest, BurstModeListsUnreadableSectorsButCannotSeeWrongData) {
  FinishWithin(kDeadline, [&] {
    ASSERT_TRUE(disc_.ok());
    const DiscToc& toc = disc_.drive().toc;
    for (std::int32_t correction : {0, 1}) {
      SCOPED_TRACE(correction ? "correction on" : "correction off");
      correction_ = correction;
      VynVirtualClearUnreadable(0);
      VynVirtualClearFlaky(0);
      VynVirtualAddUnreadable(0, 1250, 3);
      VynVirtualAddUnreadable(0, 1576, 1);  // the track's last sector
      VynVirtualAddFlaky(0, 1500, 1, 1);
      SectorReader reader(correction_);
      const Ripped ripped = ReadWholeTrack(reader, disc_.drive(), 1, {0, false});
      std::vector<BYTE> expected = ExpectedAudio(toc, 1, 0);
      for (std::int32_t lba : {1250, 1251, 1252, 1576})
        std::fill_n(expected.begin() + (lba - 1200) * 2352, 2352, 0);
      ASSERT_EQ(ripped.pcm.size(), expected.size());
      const std::size_t flaky = (1500 - 1200) * 2352;
      EXPECT_FALSE(std::equal(expected.begin() + flaky, expected.begin() + flaky + 2352,
                              ripped.pcm.begin() + flaky));
      std::copy_n(ripped.pcm.begin() + flaky, 2352, expected.begin() + flaky);
      EXPECT_EQ(FirstDifference(ripped.pcm, expected), "");
      EXPECT_EQ(ripped.report.unreadable_lbas, (std::vector<std::int32_t>{1250, 1251, 1252, 1576}));
      EXPECT_GT(ripped.report.rereads, 0);
      EXPECT_EQ(ripped.report.recovered_lbas, std::vector<std::int32_t>{});
    }
  });
}

// Passes READ CD to the drive; each job's first read lands exactly, every
// later one is displaced at random by up to 2 sectors.
class ExactFirstRead final : public ReadCdChannel {
 public:
  BYTE Execute(const DriveRecord& drive,
               std::span<const BYTE> cdb,
               BYTE* buffer,
               DWORD length) override {
    VynVirtualSetJitter(0, first_of_job ? 0 : 2 * 588, 4049 + reads_++);
    first_of_job = false;
    return TransportReadCdChannel().Execute(drive, cdb, buffer, length);
  }
  bool first_of_job = true;

 private:
  unsigned reads_ = 0;
};

// Catches secure mode comparing reads where the drive put them rather
// than where their audio belongs: on a drive that starts its reads early
// or late, with correction on, reads of the same audio still agree, and
// flaky sectors still come back bit-exact, with nothing listed.
TEST_F(ReadErrorsTest, SecureModeWithCorrectionOnAJitteringDrive) {
  FinishWithin(kDeadline, [&] {
    ASSERT_TRUE(disc_.ok());
    VynVirtualAddFlaky(0, 1300, 2, 2);
    correction_ = 1;
    ExactFirstRead drive;
    SectorReader reader(correction_, drive);
    for (int index : {0, 1, 2}) {
      SCOPED_TRACE(index + 1);
      drive.first_of_job = true;
      const Ripped ripped = ReadWholeTrack(reader, disc_.drive(), index, {0, true});
      EXPECT_EQ(FirstDifference(ripped.pcm, ExpectedAudio(disc_.drive().toc, index, 0)), "");
      EXPECT_EQ(ripped.report.unreadable_lbas, std::vector<std::int32_t>{});
      const std::vector<std::int32_t> flaky =
          index == 1 ? std::vector<std::int32_t>{1300, 1301} : std::vector<std::int32_t>{};
      EXPECT_EQ(ripped.report.recovered_lbas, flaky);
    }
    VynVirtualSetJitter(0, 0, 0);
  });
}

}  // namespace
}  // namespace vyn
