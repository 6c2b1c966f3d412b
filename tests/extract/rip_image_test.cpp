// End to end: a disc image whose audio the overlap search cannot place by
// itself (long digital silence, a short repeating signal) ripped from the
// virtual drive with jitter correction off and on, and the WAV data
// compared with the image's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "extract/sector_reader.h"
#include "tests/extract/rip_track.h"
#include "tests/extract/synthetic_pcm.h"
#include "tests/extract/virtual_disc.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watchdog.h"
#include "tests/support/wav_reader.h"

namespace vyn {
namespace {

using testing::FileBytes;
using testing::FinishWithin;
using testing::RipTrack;
using testing::VirtualDisc;
using testing::WavData;

constexpr auto kDeadline = std::chrono::seconds(120);

// What a stretch of sectors of the image holds.
enum class Fill { kPositional, kSilence, kPattern };

struct Stretch {
  std::int32_t sectors;
  Fill fill;
};

// Track 1 holds 4 s of digital silence between two stretches of audio;
// track 2 a signal that repeats every 100 stereo frames after a little
// audio; track 3 begins and ends in silence, the disc's end included.
const std::vector<std::vector<Stretch>> kTracks = {
    {{150, Fill::kPositional}, {300, Fill::kSilence}, {150, Fill::kPositional}},
    {{50, Fill::kPositional}, {350, Fill::kPattern}},
    {{40, Fill::kSilence}, {200, Fill::kPositional}, {60, Fill::kSilence}},
};

class RipImageTest : public ::testing::Test {
 protected:
  // Writes the BIN file and a CUE sheet for it; returns the sheet's path.
  std::string WriteImage() {
    std::string cue = "FILE \"disc.bin\" BINARY\r\n";
    std::int32_t lba = 0;
    for (std::size_t t = 0; t < kTracks.size(); ++t) {
      char line[128];
      std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\r\n    INDEX 01 %02d:%02d:%02d\r\n",
                    t + 1, lba / 4500, lba / 75 % 60, lba % 75);
      cue += line;
      starts_.push_back(lba);
      for (const Stretch& stretch : kTracks[t]) {
        for (std::int32_t s = 0; s < stretch.sectors; ++s, ++lba)
          AppendSector(lba, stretch.fill);
      }
    }
    starts_.push_back(lba);
    const auto bin_path = folder_.path() / "disc.bin";
    const auto cue_path = folder_.path() / "disc.cue";
    std::ofstream(bin_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image_.data()),
               static_cast<std::streamsize>(image_.size()));
    std::ofstream(cue_path, std::ios::binary) << cue;
    return cue_path.string();
  }

  void AppendSector(std::int32_t lba, Fill fill) {
    std::vector<BYTE> sector(kSectorBytes, 0);
    if (fill == Fill::kPositional)
      sector = testing::SyntheticPcm(static_cast<std::uint32_t>(lba) * 588, 588);
    for (std::size_t i = 0; fill == Fill::kPattern && i < sector.size(); ++i) {
      const std::size_t within =
          (std::size_t{static_cast<std::uint32_t>(lba)} * kSectorBytes + i) % 400;
      sector[i] = static_cast<BYTE>(within * 7 + 1);
    }
    image_.insert(image_.end(), sector.begin(), sector.end());
  }

  std::span<const BYTE> ImageSector(std::int32_t lba) const {
    return std::span(image_).subspan(static_cast<std::size_t>(lba) * kSectorBytes, kSectorBytes);
  }

  // The WAV data of track `index` (0-based), ripped with `correction`.
  std::vector<BYTE> Rip(VirtualDisc& disc,
                        int index,
                        std::int32_t correction,
                        int* misses,
                        ReadReport* report = nullptr) {
    std::atomic<std::int32_t> flag{correction};
    SectorReader reader(flag);
    const auto path = folder_.path() / ("track" + std::to_string(index + 1) + ".wav");
    const testing::RipOutcome outcome = RipTrack(reader, disc.drive(), index, path);
    EXPECT_EQ(outcome.error, "");
    *misses = outcome.jitter_misses;
    if (report)
      *report = reader.report();
    return WavData(FileBytes(path));
  }

  testing::TempFolder folder_;
  std::vector<BYTE> image_;
  std::vector<std::int32_t> starts_;  // each track's first LBA, then the lead-out
};

// Catches a search that settles on the first of many equal candidates: in
// silence or a repeating signal every chunk would drop or repeat samples,
// silently. On a drive that lands exactly, correction must not change a
// byte.
TEST_F(RipImageTest, AmbiguousAudioIsTheImagesBytesWithCorrectionOnAndOff) {
  FinishWithin(kDeadline, [&] {
    VirtualDisc disc(WriteImage());
    ASSERT_TRUE(disc.ok());
    for (std::int32_t correction : {0, 1}) {
      for (int index = 0; index < static_cast<int>(kTracks.size()); ++index) {
        SCOPED_TRACE(std::string(correction ? "correction on" : "correction off") + ", track " +
                     std::to_string(index + 1));
        int misses = 0;
        const std::vector<BYTE> data = Rip(disc, index, correction, &misses);
        const auto first = image_.begin() + std::ptrdiff_t{starts_[index]} * kSectorBytes;
        const auto end = image_.begin() + std::ptrdiff_t{starts_[index + 1]} * kSectorBytes;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), first, end))
            << "the WAV data differs from the image";
        EXPECT_EQ(misses, 0);
      }
    }
  });
}

// Catches a failed READ CD that shifts the rest of the track (its zeros
// becoming the next chunk's reference, which matches nowhere, or anywhere
// in silence), or that silences more than the unreadable sector: the
// command is retried sector by sector, so every sector is the image's
// except the unreadable one, which is silence.
TEST_F(RipImageTest, AFailedReadLeavesSilenceInPlaceAndShiftsNothing) {
  FinishWithin(kDeadline, [&] {
    VirtualDisc disc(WriteImage());
    ASSERT_TRUE(disc.ok());
    const struct {
      int track_index;
      std::int32_t unreadable_lba;
    } kCases[] = {{0, 100}, {0, 520}, {1, 630}, {1, 800}};
    for (const auto& test : kCases) {
      for (std::int32_t correction : {0, 1}) {
        SCOPED_TRACE(std::string(correction ? "correction on" : "correction off") +
                     ", unreadable sector " + std::to_string(test.unreadable_lba));
        VynVirtualClearUnreadable(0);
        VynVirtualAddUnreadable(0, test.unreadable_lba, 1);
        int misses = 0;
        ReadReport report;
        const std::vector<BYTE> data = Rip(disc, test.track_index, correction, &misses, &report);
        EXPECT_EQ(report.unreadable_lbas, std::vector<std::int32_t>{test.unreadable_lba});
        const std::int32_t first = starts_[test.track_index];
        ASSERT_EQ(data.size(), std::size_t(starts_[test.track_index + 1] - first) * kSectorBytes);
        // The first sector that is not the image's, or not silence for the
        // unreadable one.
        std::int32_t wrong = -1;
        for (std::int32_t lba = first; lba < starts_[test.track_index + 1] && wrong < 0; ++lba) {
          const auto sector =
              std::span(data).subspan(std::size_t(lba - first) * kSectorBytes, kSectorBytes);
          const bool silent =
              std::all_of(sector.begin(), sector.end(), [](BYTE b) { return b == 0; });
          const bool image = std::equal(sector.begin(), sector.end(), ImageSector(lba).begin());
          if (lba == test.unreadable_lba ? !silent : !image)
            wrong = lba;
        }
        EXPECT_EQ(wrong, -1) << "sector " << wrong << " is not the image's, or not silence";
      }
    }
    VynVirtualClearUnreadable(0);
  });
}

}  // namespace
}  // namespace vyn
