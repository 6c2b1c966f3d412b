#include "extract/sector_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "tests/extract/scripted_drive.h"
#include "tests/extract/synthetic_pcm.h"

namespace vyn {
namespace {

using testing::AudioToc;
using testing::FirstWrongSample;
using testing::ScriptedDrive;

struct Delivery {
  std::vector<BYTE> pcm;
  std::vector<std::uint32_t> lengths;
  std::vector<ReadStatus> statuses;
  std::vector<int> progress;
};

class SectorReaderTest : public ::testing::Test {
 protected:
  // Tracks of 1000, 83 and 500 sectors: the middle one is the subject.
  SectorReaderTest() : SectorReaderTest(AudioToc({1000, 83, 500})) {}
  explicit SectorReaderTest(DiscToc toc) : drive_script_(toc.start_lba[toc.entry_count - 1]) {
    drive_.toc = toc;
    drive_.lun = 1;
  }

  // Reads the whole track as the worker does; `before_chunk` may change
  // the correction flag between chunks.
  Delivery ReadTrack(int track_index,
                     const std::function<void(int)>& before_chunk = {},
                     const ReadOptions& options = {}) {
    reader_.Prepare(drive_, track_index, options);
    Delivery delivery;
    std::vector<BYTE> output(kChunkBytes);
    for (int chunk = 0; chunk < 1000; ++chunk) {
      if (before_chunk)
        before_chunk(chunk);
      std::uint32_t length = 0;
      ReadStatus status = reader_.ReadNext(output, &length);
      if (status == ReadStatus::kFailed) {
        ADD_FAILURE() << "read failed";
        break;
      }
      delivery.progress.push_back(reader_.progress());
      if (length == 0)
        break;
      delivery.pcm.insert(delivery.pcm.end(), output.begin(), output.begin() + length);
      delivery.lengths.push_back(length);
      delivery.statuses.push_back(status);
    }
    reader_.Release();
    return delivery;
  }

  std::vector<std::pair<std::int32_t, std::int32_t>> Reads() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> reads;
    for (const auto& read : drive_script_.reads)
      reads.emplace_back(read.lba, read.count);
    return reads;
  }

  using Reads_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

  DriveRecord drive_;
  std::atomic<std::int32_t> correction_{0};
  ScriptedDrive drive_script_;
  SectorReader reader_{correction_, drive_script_};
};

// Catches wrong command bytes: opcode, LUN bits, big-endian address,
// count, the full-sector selection, or a transfer length that disagrees.
TEST_F(SectorReaderTest, SendsReadCdForFullSectors) {
  ReadTrack(1);
  ASSERT_FALSE(drive_script_.reads.empty());
  const auto& first = drive_script_.reads.front();
  EXPECT_EQ(first.cdb, (std::vector<BYTE>{0xBE, 0x20, 0, 0, 0x03, 0xE8, 0, 0, 26, 0xF8, 0, 0}));
  EXPECT_EQ(first.length, 26u * 2352);
  const auto& last = drive_script_.reads.back();
  EXPECT_EQ(last.cdb[8], 12);
  EXPECT_EQ(last.length, 12u * 2352);
}

// Catches a chunk sequence that overlaps without correction, or a final
// chunk that is not the remainder plus 7 sectors, or that delivers them.
TEST_F(SectorReaderTest, WithoutCorrectionChunksFollowEachOther) {
  Delivery delivery = ReadTrack(1);
  EXPECT_EQ(Reads(), (Reads_t{{1000, 26}, {1026, 26}, {1052, 26}, {1078, 12}}));
  EXPECT_EQ(delivery.lengths, (std::vector<std::uint32_t>{61152, 61152, 61152, 5 * 2352}));
  EXPECT_EQ(delivery.pcm.size(), static_cast<std::size_t>(TrackSizeBytes(drive_.toc, 2)));
  EXPECT_EQ(FirstWrongSample(delivery.pcm, 1000 * 588), "");
}

// Catches an overlap other than 7 sectors, or a stream that continues
// anywhere but right behind the previous chunk's last sector.
TEST_F(SectorReaderTest, WithCorrectionEachChunkRereadsSevenSectors) {
  correction_ = 1;
  Delivery delivery = ReadTrack(1);
  EXPECT_EQ(Reads(), (Reads_t{{1000, 26}, {1019, 26}, {1038, 26}, {1057, 26}}));
  EXPECT_EQ(delivery.lengths, (std::vector<std::uint32_t>{61152, 44688, 44688, 44688}));
  EXPECT_EQ(delivery.statuses, std::vector<ReadStatus>(4, ReadStatus::kChunk));
  EXPECT_EQ(FirstWrongSample(delivery.pcm, 1000 * 588), "");
}

// Catches a stream that drops or repeats samples when the drive starts
// its reads early or late: the stream stays continuous from where the
// first read really began.
TEST_F(SectorReaderTest, CorrectionAbsorbsDisplacedStarts) {
  correction_ = 1;
  const std::int32_t kShifts[] = {37, -1176, 1176, -5, 0, 600, -600, 1, 2};
  drive_script_.displacement = [&](int n) { return kShifts[n % std::size(kShifts)]; };
  Delivery delivery = ReadTrack(1);
  EXPECT_EQ(delivery.pcm.size(), static_cast<std::size_t>(TrackSizeBytes(drive_.toc, 2)));
  EXPECT_EQ(FirstWrongSample(delivery.pcm, 1000 * 588 + 37), "");
  EXPECT_EQ(std::count(delivery.statuses.begin(), delivery.statuses.end(),
                       ReadStatus::kChunkAfterJitterMiss),
            0);
}

// Catches a failed command that is not retried sector by sector, stale
// bytes of a failed command entering the stream instead of silence,
// unreadable sectors that go unlisted or are listed where their audio was
// delivered, a lost overlap that is not reported, and, with correction on,
// a failed sector used as the next chunk's reference: its zeros match
// nowhere, and the rest of the track would shift.
TEST_F(SectorReaderTest, FailedReadsAreRetriedAndWhatStaysUnreadableIsListedSilence) {
  const auto kMiss = ReadStatus::kChunkAfterJitterMiss;
  const auto kChunk = ReadStatus::kChunk;
  const struct {
    const char* name;
    std::int32_t correction;
    std::set<int> failing_commands;
    std::set<std::int32_t> unreadable;
    std::vector<ReadStatus> statuses;
    int rereads;
    std::pair<std::int32_t, std::int32_t> recovered;  // [first, end) of the LBAs
  } kCases[] = {
      {"one failure, correction off", 0, {1}, {}, std::vector(4, kChunk), 26, {1026, 1052}},
      {"one failure, correction on", 1, {1}, {}, std::vector(4, kChunk), 26, {1026, 1045}},
      {"unreadable, correction off", 0, {}, {1030, 1031, 1051}, std::vector(4, kChunk), 26, {}},
      {"unreadable, correction on", 1, {}, {1030, 1031}, {kChunk, kMiss, kChunk, kChunk}, 26, {}},
      {"unreadable overlap's end", 1, {}, {1044}, {kChunk, kMiss, kChunk, kChunk}, 52, {}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    correction_ = test.correction;
    drive_script_.reads.clear();
    drive_script_.failing_commands = test.failing_commands;
    drive_script_.unreadable_lbas = test.unreadable;
    Delivery delivery = ReadTrack(1);
    ASSERT_EQ(delivery.pcm.size(), 83u * 2352);
    std::vector<BYTE> expected = testing::SyntheticPcm(1000 * 588, 83 * 588);
    for (std::int32_t lba : test.unreadable)
      std::fill_n(expected.begin() + (lba - 1000) * 2352, 2352, 0);
    EXPECT_TRUE(delivery.pcm == expected);
    EXPECT_EQ(delivery.statuses, test.statuses);
    const ReadReport& report = reader_.report();
    EXPECT_EQ(report.unreadable_lbas,
              std::vector<std::int32_t>(test.unreadable.begin(), test.unreadable.end()));
    EXPECT_EQ(report.rereads, test.rereads);
    std::vector<std::int32_t> recovered(test.recovered.second - test.recovered.first);
    std::iota(recovered.begin(), recovered.end(), test.recovered.first);
    EXPECT_EQ(report.recovered_lbas, recovered);
    EXPECT_EQ(report.jitter_misses, std::count(test.statuses.begin(), test.statuses.end(), kMiss));
  }
}

// Catches a correction flag read once per job instead of per chunk, and a
// switch that costs audio: switched on, the next chunk starts right after
// the previous one, so there is no overlap to compare and it is delivered
// whole; switched off, the next chunk still skips the sectors it reads
// again of the previous one.
TEST_F(SectorReaderTest, SwitchingCorrectionDuringATrackLosesNothing) {
  const struct {
    const char* name;
    bool (*on)(int chunk);
    Reads_t reads;
  } kCases[] = {
      {"on from the second chunk",
       [](int chunk) { return chunk >= 1; },
       {{1000, 26}, {1026, 26}, {1045, 26}, {1064, 19}}},
      {"off from the second chunk",
       [](int chunk) { return chunk == 0; },
       {{1000, 26}, {1019, 26}, {1045, 26}, {1071, 12}}},
      {"on every other chunk",
       [](int chunk) { return chunk % 2 == 0; },
       {{1000, 26}, {1019, 26}, {1045, 26}, {1064, 19}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    drive_script_.reads.clear();
    Delivery delivery = ReadTrack(1, [&](int chunk) { correction_ = test.on(chunk) ? 1 : 0; });
    EXPECT_EQ(Reads(), test.reads);
    EXPECT_EQ(delivery.pcm.size(), 83u * 2352);
    EXPECT_EQ(FirstWrongSample(delivery.pcm, 1000 * 588), "");
    EXPECT_EQ(std::count(delivery.statuses.begin(), delivery.statuses.end(),
                         ReadStatus::kChunkAfterJitterMiss),
              0);
  }
}

// Catches progress that falls back, skips the first 0, or never reaches
// 100 at the end.
TEST_F(SectorReaderTest, ProgressRisesFromZeroToHundred) {
  correction_ = 1;
  Delivery delivery = ReadTrack(0);
  ASSERT_GE(delivery.progress.size(), 2u);
  EXPECT_EQ(delivery.progress.front(), 0);
  EXPECT_EQ(delivery.progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(delivery.progress.begin(), delivery.progress.end()));
}

// Catches a reader that writes through missing results or buffers.
TEST_F(SectorReaderTest, MissingPlacesAreInternalErrors) {
  std::vector<BYTE> output(kChunkBytes);
  std::uint32_t length = 0;
  EXPECT_EQ(reader_.ReadNext(output, &length), ReadStatus::kFailed);
  EXPECT_EQ(reader_.error(), Message::kReaderNoBuffer);  // not prepared
  reader_.Prepare(drive_, 1);
  EXPECT_EQ(reader_.ReadNext(output, nullptr), ReadStatus::kFailed);
  EXPECT_EQ(reader_.error(), Message::kReaderNoResultPlace);
  EXPECT_EQ(reader_.ReadNext({}, &length), ReadStatus::kFailed);
  EXPECT_EQ(reader_.error(), Message::kReaderNoBuffer);
  EXPECT_EQ(reader_.ReadNext(std::span(output).first(kChunkBytes - 1), &length),
            ReadStatus::kFailed);
  EXPECT_TRUE(drive_script_.reads.empty());
}

class LastTrackTest : public SectorReaderTest {
 protected:
  LastTrackTest() : SectorReaderTest(AudioToc({100, 83})) {}
};

// Catches a final READ CD that reaches into the lead-out: the drive
// refuses it and the track's last sectors would arrive as silence.
TEST_F(LastTrackTest, NoReadReachesTheLeadOut) {
  for (std::int32_t correction : {0, 1}) {
    SCOPED_TRACE(correction);
    correction_ = correction;
    drive_script_.reads.clear();
    Delivery delivery = ReadTrack(1);
    for (const auto& read : drive_script_.reads)
      EXPECT_LE(read.lba + read.count, 183) << "read at " << read.lba;
    EXPECT_EQ(delivery.pcm.size(), 83u * 2352);
    EXPECT_EQ(FirstWrongSample(delivery.pcm, 100 * 588), "");
  }
}

class SecureReadTest : public SectorReaderTest {
 protected:
  // 12000 sectors of audio each side of the subject: room to read far away.
  SecureReadTest() : SectorReaderTest(AudioToc({12000, 83, 12000})) {}
};

// Catches secure mode trusting one read, re-reading from the drive's cache
// (no far read between the reads of a chunk, or one too near), re-reading
// more than twice on an exact drive, or counting the second read as a
// reread.
TEST_F(SecureReadTest, ReadsEachChunkTwiceWithAFarReadBetween) {
  for (std::int32_t correction : {0, 1}) {
    SCOPED_TRACE(correction);
    correction_ = correction;
    drive_script_.reads.clear();
    Delivery delivery = ReadTrack(1, {}, {0, true});
    EXPECT_EQ(FirstWrongSample(delivery.pcm, 12000 * 588), "");
    EXPECT_EQ(reader_.report().rereads, 0);
    const auto& reads = drive_script_.reads;
    ASSERT_EQ(reads.size() % 3, 0u);
    for (std::size_t i = 0; i < reads.size(); i += 3) {
      EXPECT_EQ(reads[i].lba, reads[i + 2].lba);
      EXPECT_EQ(reads[i].count, reads[i + 2].count);
      EXPECT_EQ(reads[i + 1].count, 1);
      EXPECT_GE(std::abs(reads[i + 1].lba - reads[i].lba), kCacheDefeatDistance);
      EXPECT_LT(reads[i + 1].lba, 24083);  // never into the lead-out
    }
  }
}

// Catches a far read that leaves the audio when there is not room for the
// full distance: it goes to the farther end of the audio instead.
TEST_F(SectorReaderTest, SecureFarReadStaysInTheAudio) {
  ReadTrack(1, {}, {0, true});
  ASSERT_GE(drive_script_.reads.size(), 2u);
  EXPECT_EQ(drive_script_.reads[1].lba, 0);  // 1000 sectors behind, 582 ahead
  EXPECT_EQ(drive_script_.reads[1].count, 1);
}

}  // namespace
}  // namespace vyn
