#include "extract/overlap_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "extract/audio_units.h"
#include "tests/extract/synthetic_pcm.h"

namespace vyn {
namespace {

using testing::SyntheticPcm;

constexpr std::uint32_t kChunkFirstFrame = 100'000;
// Where a drive that lands exactly puts the previous chunk's last sector
// in a chunk that starts seven sectors before that chunk's end.
constexpr std::uint32_t kExact = 6 * kSectorBytes;  // 14,112

std::vector<BYTE> Chunk(std::int32_t sectors) {
  return SyntheticPcm(kChunkFirstFrame, static_cast<std::size_t>(sectors) * 588);
}

// The sector of synthetic audio that starts `frames` stereo frames into the chunk.
std::vector<BYTE> SectorAt(std::int32_t frames) {
  return SyntheticPcm(kChunkFirstFrame + frames, 588);
}

// Catches a search that steps by other than one stereo frame, misses the
// window's edges, ignores the expected place, or returns the position of
// the copy instead of the byte behind it.
TEST(MatchOverlapTest, FindsThePreviousLastSectorAndContinuesBehindIt) {
  const struct {
    const char* name;
    std::int32_t sectors;
    std::int32_t reference_frame;  // where the reference lies in the chunk
    std::uint32_t expected;
    OverlapMatch result;
  } kCases[] = {
      {"exact drive, full chunk", 26, 6 * 588, kExact, {16464, false}},
      {"drive one frame late", 26, 6 * 588 - 1, kExact, {16460, false}},
      {"drive one frame early", 26, 6 * 588 + 1, kExact, {16468, false}},
      {"drive 2 sectors early", 26, 8 * 588, kExact, {21168, false}},
      {"drive 4 sectors late", 26, 2 * 588, kExact, {7056, false}},
      {"first candidate", 26, 0, kExact, {2352, false}},
      {"last candidate", 26, 13 * 588, kExact, {32928, false}},
      {"short final chunk", 8, 6 * 588, kExact, {16464, false}},
      {"another expected place", 26, 3 * 588, 3 * kSectorBytes, {4 * kSectorBytes, false}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(MatchOverlap(SectorAt(test.reference_frame), Chunk(test.sectors), test.expected),
              test.result);
  }
}

// Catches a miss that is not reported, or a stream that continues anywhere
// but behind the expected place after one (never past the chunk's end).
TEST(MatchOverlapTest, AMissContinuesWhereAnExactDriveWouldHaveLanded) {
  const struct {
    std::int32_t sectors;
    OverlapMatch result;
  } kCases[] = {
      {26, {16464, true}},
      {14, {16464, true}},
      {8, {16464, true}},
      {2, {4704, true}},
  };
  const std::vector<BYTE> elsewhere = SyntheticPcm(7, 588);
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.sectors);
    EXPECT_EQ(MatchOverlap(elsewhere, Chunk(test.sectors), kExact), test.result);
  }
}

// Catches a one-sector chunk or a missing reference reported as jitter,
// or a read past the data.
TEST(MatchOverlapTest, NothingToSearchIsNoMiss) {
  const std::vector<BYTE> reference = SectorAt(0);
  EXPECT_EQ(MatchOverlap(reference, Chunk(1), kExact), (OverlapMatch{0, false}));
  EXPECT_EQ(MatchOverlap({}, Chunk(26), kExact), (OverlapMatch{0, false}));
  EXPECT_EQ(MatchOverlap(reference, {}, kExact), (OverlapMatch{0, false}));
  const std::vector<BYTE> one_sector = Chunk(1);
  EXPECT_EQ(MatchOverlap(reference, std::span(one_sector).first(1000), kExact),
            (OverlapMatch{0, false}));
}

// Catches a search that prefers the farther copy, or the later of two
// equally near ones.
TEST(MatchOverlapTest, TheCopyNearestTheExactPlaceWinsAndTheEarlierOnATie) {
  const std::vector<BYTE> reference = SyntheticPcm(7, 588);
  auto with_copies_at = [&](std::initializer_list<std::uint32_t> positions) {
    std::vector<BYTE> chunk = Chunk(26);
    for (std::uint32_t position : positions)
      std::memcpy(chunk.data() + position, reference.data(), reference.size());
    return MatchOverlap(reference, chunk, kExact);
  };
  EXPECT_EQ(with_copies_at({kExact - 2400, kExact + 2400}).offset, kExact - 2400 + 2352u);
  EXPECT_EQ(with_copies_at({kExact - 2404, kExact + 2400}).offset, kExact + 2400 + 2352u);
}

// Catches a search that settles on the first of many equal candidates
// anywhere but the exact place: in digital silence or a repeating signal
// that drops or repeats audio at every chunk without any sign.
TEST(MatchOverlapTest, AnAmbiguousMatchKeepsTheExactContinuation) {
  std::vector<BYTE> silence(kChunkBytes, 0);
  // A signal that repeats every 100 stereo frames, so its copies lie all
  // over the window, none of them a whole sector from another.
  std::vector<BYTE> pattern(kChunkBytes);
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<BYTE>(i % 400 * 7 + 1);
  // Audio that falls silent inside the window, before the exact place.
  std::vector<BYTE> fading = Chunk(26);
  std::memset(fading.data() + 9000, 0, fading.size() - 9000);
  for (const auto* chunk : {&silence, &pattern, &fading}) {
    const std::span<const BYTE> reference = std::span(*chunk).subspan(kExact, kSectorBytes);
    EXPECT_EQ(MatchOverlap(reference, *chunk, kExact), (OverlapMatch{16464, false}));
  }
}

}  // namespace
}  // namespace vyn
