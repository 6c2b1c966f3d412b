// A job's result as the worker hands it to the job's drive: checksums of
// exactly the delivered bytes, the reader's report, the options the job
// was read with, and whether all of it arrived. A scripted reader plays
// the track; the checksum arithmetic itself is checked in
// track_checksums_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "extract/extraction_worker.h"
#include "tests/extract/recording_context.h"
#include "tests/support/temp_folder.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;

// A drive with three audio tracks that keeps what the worker stores.
class ResultSource final : public JobSource {
 public:
  ResultSource() {
    toc.entry_count = 4;
    toc.adr_control = {0x10, 0x10, 0x10, 0x10};
    toc.track_number = {1, 2, 3, kLeadOutTrack};
    toc.start_lba = {0, 1000, 2000, 3000};
  }
  Result<DiscToc> Toc() const override { return toc; }
  Result<DriveAddress> Address() const override { return DriveAddress{}; }
  void StoreResult(const DiscToc& read_from, int track_index, TrackResult result) override {
    EXPECT_EQ(read_from, toc);
    results[track_index] = std::move(result);
  }
  void ForgetResult(int track_index) override { results.erase(track_index); }

  DiscToc toc;
  std::map<int, TrackResult> results;
};

class TrackResultTest : public ::testing::Test {
 protected:
  TrackResultTest() {
    seams_.make_reader = [this](const std::atomic<LONG>&) {
      return std::make_unique<ScriptedReader>(track_);
    };
  }

  ExtractionJob Job(int index) {
    ExtractionJob job;
    job.drive = source_;
    job.track_index = index;
    job.output_name = (fs::path(folder_.path()) / ("t" + std::to_string(index))).u16string();
    return job;
  }
  void Run(const std::vector<ExtractionJob>& jobs) {
    ExtractionWorker worker(context_, seams_);
    worker.Run(jobs);
  }
  // What the scripted reader delivers for its first `chunks` chunks.
  static ChecksumValues ChecksumsOf(int chunks, int total_chunks, EdgeTrack edge) {
    std::vector<BYTE> bytes;
    for (int i = 0; i < chunks; ++i)
      bytes.insert(bytes.end(), kChunkBytes, static_cast<BYTE>(i + 1));
    TrackChecksums checksums(total_chunks * kChunkBytes / kStereoFrameBytes, edge);
    checksums.Add(bytes);
    return checksums.values();
  }

  testing::TempFolder folder_;
  ScriptedTrack track_;
  ExtractionSeams seams_;
  RecordingContext context_;
  std::shared_ptr<ResultSource> source_ = std::make_shared<ResultSource>();
};

// Catches options not passed to the reader, a report or options lost on
// the way, a chunk counted twice or not at all, and the wrong tracks
// taken for the disc's first and last.
TEST_F(TrackResultTest, EachJobKeepsItsChecksumsReportAndOptions) {
  context_.options = {-667, true};
  std::vector<ReadOptions> prepared;
  track_.on_prepare = [&](const ReadOptions& options) { prepared.push_back(options); };
  track_.report = {{1200, 1201}, {1202}, 2, 7};
  Run({Job(0), Job(1), Job(2)});

  ASSERT_EQ(prepared.size(), 3u);
  EXPECT_EQ(prepared[0].offset_samples, -667);
  EXPECT_TRUE(prepared[0].secure);
  const EdgeTrack kEdges[] = {EdgeTrack::kFirst, EdgeTrack::kNone, EdgeTrack::kLast};
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(source_->results.contains(index));
    const TrackResult& result = source_->results[index];
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.checksums, ChecksumsOf(3, 3, kEdges[index]));
    EXPECT_EQ(result.report.unreadable_lbas, (std::vector<std::int32_t>{1200, 1201}));
    EXPECT_EQ(result.report.recovered_lbas, (std::vector<std::int32_t>{1202}));
    EXPECT_EQ(result.report.jitter_misses, 2);
    EXPECT_EQ(result.report.rereads, 7);
    EXPECT_EQ(result.options.offset_samples, -667);
    EXPECT_TRUE(result.options.secure);
  }
  EXPECT_NE(ChecksumsOf(3, 3, EdgeTrack::kFirst), ChecksumsOf(3, 3, EdgeTrack::kNone));
  EXPECT_NE(ChecksumsOf(3, 3, EdgeTrack::kLast), ChecksumsOf(3, 3, EdgeTrack::kNone));
}

// Catches an earlier rip's result still showing while the track is read
// again: a host waiting for the new result would take the old one, with
// its checksums and unreadable sectors, for it.
TEST_F(TrackResultTest, ARipOfTheTrackAgainForgetsTheEarlierResultUntilItsOwnIsStored) {
  track_.report = {{1200}, {}, 0, 0};
  Run({Job(1)});
  ASSERT_TRUE(source_->results.contains(1));
  track_.report = {};
  bool old_result_seen = false;
  track_.before_read = [&](int) { old_result_seen |= source_->results.contains(1); };
  Run({Job(1)});
  EXPECT_FALSE(old_result_seen);
  ASSERT_TRUE(source_->results.contains(1));
  EXPECT_TRUE(source_->results[1].report.unreadable_lbas.empty());
}

// Catches a cancelled or failed job reported complete, and checksums that
// include the chunk read after the cancel or the one that failed.
TEST_F(TrackResultTest, ACancelledOrFailedJobIsNotComplete) {
  track_.before_read = [this](int chunk) {
    if (chunk == 1)
      context_.Cancel();
  };
  Run({Job(1)});
  ASSERT_TRUE(source_->results.contains(1));
  EXPECT_FALSE(source_->results[1].complete);
  EXPECT_EQ(source_->results[1].checksums, ChecksumsOf(2, 3, EdgeTrack::kNone));

  RecordingContext fresh;
  track_.before_read = nullptr;
  track_.fail_at = 2;
  ExtractionWorker(fresh, seams_).Run({Job(2)});
  ASSERT_TRUE(source_->results.contains(2));
  EXPECT_FALSE(source_->results[2].complete);
  EXPECT_EQ(source_->results[2].checksums, ChecksumsOf(2, 3, EdgeTrack::kLast));
}

// Catches a result stored for a job whose output never opened.
TEST_F(TrackResultTest, AJobThatNeverStartedLeavesNoResult) {
  context_.answer = OverwriteAnswer::kKeep;
  folder_.Write("t1.wav", "old");
  Run({Job(1)});
  EXPECT_FALSE(source_->results.contains(1));
}

}  // namespace
}  // namespace vyn
