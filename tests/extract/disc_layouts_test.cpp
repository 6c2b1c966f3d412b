// The layouts real collections hold, through the virtual drive: for every
// track the start, duration and size the table gives, and the bytes a rip
// writes, each against the disc image itself (the virtual drive's own
// description of the disc), with jitter correction off and on.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "extract/sector_reader.h"
#include "tests/extract/rip_track.h"
#include "tests/extract/synthetic_pcm.h"
#include "tests/extract/virtual_disc.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/watchdog.h"
#include "tests/support/wav_reader.h"
#include "virtual/synthetic_disc.h"
#include "virtual/synthetic_image_writer.h"

namespace vyn {
namespace {

using testing::SessionFormats;

constexpr auto kDeadline = std::chrono::seconds(120);

// The disc goes into the drive as its description, or written out as a
// BIN file and a CUE sheet with REM SESSION lines.
enum class Image { kSynthetic, kCueSheet };

struct Layout {
  const char* name;
  std::string description;
  SessionFormats sessions = SessionFormats::kAnswered;
  Image image = Image::kSynthetic;
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.description
       << (layout.sessions == SessionFormats::kRefused ? " (sessions not reported)" : "")
       << (layout.image == Image::kCueSheet ? " (as a CUE sheet)" : "");
}

// Tracks of `count` lengths from `first` frames on, each one longer.
std::string Tracks(int count, int first) {
  std::string tracks;
  for (int i = 0; i < count; ++i)
    tracks += (i ? ",a" : "a") + std::to_string(first + i);
  return tracks;
}

// 99 tracks of 1 to 40 frames, mixed.
std::string NinetyNineTracks() {
  std::string tracks;
  for (int i = 0; i < 99; ++i)
    tracks += (i ? ",a" : "a") + std::to_string(i * 7 % 40 + 1);
  return tracks;
}

const Layout kLayouts[] = {
    {"one session of audio", "synthetic:a1200,a377,a33,a910"},
    // Long enough that a session gap taken from the data bit would fit.
    {"audio and data in one session", "synthetic:a600,a11500,d300"},
    {"a lone audio track before a data session", "synthetic:a450|d300"},
    {"audio tracks before a data session", "synthetic:a700,a451,a20|d300"},
    {"a lone audio track before a data session, sessions not reported", "synthetic:a450|d300",
     SessionFormats::kRefused},
    {"audio tracks before a data session, sessions not reported", "synthetic:a700,a451,a20|d300",
     SessionFormats::kRefused},
    {"data first, then audio in the same session", "synthetic:d11500,a600,a300"},
    {"three sessions", "synthetic:a500,a200|a300|d200"},
    {"two audio sessions", "synthetic:a300,a9|a1,a300"},
    {"numbered from 2", "synthetic:@2:" + Tracks(10, 40)},
    {"99 tracks", "synthetic:" + NinetyNineTracks()},
    {"1 sector first, 6 in the middle, 9 last", "synthetic:a1,a300,a6,a300,a9"},
    {"6 sectors first, 9 in the middle, 1 last", "synthetic:a6,a300,a9,a300,a1"},
    {"9 sectors first, 1 in the middle, 6 last", "synthetic:a9,a300,a1,a300,a6"},
    {"6 sectors last before a data session", "synthetic:a300,a6|d300"},
    {"audio tracks before a data session, from a CUE sheet", "synthetic:a700,a451,a20|d300",
     SessionFormats::kAnswered, Image::kCueSheet},
    {"three sessions, from a CUE sheet", "synthetic:a500,a200|a300|d200", SessionFormats::kAnswered,
     Image::kCueSheet},
    {"numbered from 2, from a CUE sheet", "synthetic:@2:" + Tracks(10, 40),
     SessionFormats::kAnswered, Image::kCueSheet},
};

// Where `ripped` first differs from `image`, for audio as the synthetic
// frame it should have been; empty when they are equal.
std::string FirstDifference(const std::vector<BYTE>& ripped,
                            const std::vector<BYTE>& image,
                            const virtual_drive::DiscTrack& track) {
  std::ostringstream text;
  if (ripped.size() != image.size())
    text << ripped.size() << " bytes ripped for " << image.size() << "; ";
  const std::size_t common = std::min(ripped.size(), image.size());
  if (!track.IsData()) {
    const std::string wrong = testing::FirstWrongSample(
        std::span(ripped).first(common), static_cast<std::uint32_t>(track.start_lba) * 588);
    if (!wrong.empty())
      text << wrong;
  } else {
    const auto mismatch = std::mismatch(ripped.begin(), ripped.begin() + common, image.begin());
    if (mismatch.first != ripped.begin() + common)
      text << "data byte " << (mismatch.first - ripped.begin()) << " differs";
  }
  return text.str();
}

class DiscLayoutTest : public ::testing::TestWithParam<Layout> {
 protected:
  testing::TempFolder folder_;
  std::atomic<std::int32_t> correction_{0};
};

// Catches a track shortened where no session ends or left long where one
// does, a phantom or lost track on a disc not numbered from 1, a short
// track padded with silence or with the next track's audio, a read
// refused at a session's end (its sectors lost as silence), and a Size
// that disagrees with the bytes delivered.
TEST_P(DiscLayoutTest, EveryTrackIsTheImagesTrack) {
  const Layout& layout = GetParam();
  testing::FinishWithin(kDeadline, [&] {
    auto image = virtual_drive::BuildSyntheticDisc(layout.description);
    ASSERT_TRUE(image.ok()) << image.error().message;
    const auto& tracks = image->tracks();
    std::string drive_image = layout.description;
    if (layout.image == Image::kCueSheet) {
      auto cue =
          virtual_drive::WriteSyntheticImage(layout.description, folder_.path().string(), "layout");
      ASSERT_TRUE(cue.ok()) << cue.error().message;
      drive_image = *cue;
    }
    testing::VirtualDisc disc(drive_image, layout.sessions);
    ASSERT_TRUE(disc.ok());
    const DiscToc& toc = disc.drive().toc;
    ASSERT_EQ(toc.TrackCount(), static_cast<int>(tracks.size()));
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      const virtual_drive::DiscTrack& track = tracks[i];
      SCOPED_TRACE("track " + std::to_string(track.number));
      const int position = static_cast<int>(i);
      const int number = TrackNumberAt(toc, position);
      EXPECT_EQ(number, track.number);
      EXPECT_EQ(TrackStartLba(toc, number), track.start_lba);
      EXPECT_EQ(TrackDurationSeconds(toc, number),
                static_cast<std::uint32_t>(track.length_frames / 75));
      EXPECT_EQ(TrackSizeBytes(toc, number), track.length_frames * 2352);
      EXPECT_EQ(IsAudioEntry(toc, position), !track.IsData());
    }
    const std::int32_t disc_end = tracks.back().start_lba + tracks.back().length_frames;
    EXPECT_EQ(DiscDurationSeconds(toc),
              static_cast<std::uint32_t>(disc_end - tracks.front().start_lba) / 75);

    for (std::int32_t correction : {0, 1}) {
      SCOPED_TRACE(correction ? "correction on" : "correction off");
      correction_ = correction;
      SectorReader reader(correction_);
      for (std::size_t i = 0; i < tracks.size(); ++i) {
        const virtual_drive::DiscTrack& track = tracks[i];
        SCOPED_TRACE("track " + std::to_string(track.number));
        const auto path = folder_.path() / ("track" + std::to_string(i) + ".wav");
        const testing::RipOutcome outcome =
            testing::RipTrack(reader, disc.drive(), static_cast<int>(i), path);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.jitter_misses, 0);
        std::vector<BYTE> expected(static_cast<std::size_t>(track.length_frames) * 2352);
        ASSERT_TRUE(
            image->Read(std::int64_t{track.start_lba} * 2352, expected.size(), expected.data()));
        EXPECT_EQ(FirstDifference(testing::WavData(testing::FileBytes(path)), expected, track), "");
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Layouts,
                         DiscLayoutTest,
                         ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& layout) {
                           std::string name;
                           for (const char* c = layout.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace vyn
