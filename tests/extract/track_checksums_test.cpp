/*
 * Tests TrackChecksums against a plain reference. Synthetic stereo samples are packed into
 * little-endian bytes, fed in pieces of a chosen size with a given edge-track setting, and the
 * resulting values are compared with testing::ReferenceChecksums. Separate cases pin the CRC-32
 * check value, the peak of the most negative sample, and how the first track's skipped lead keeps
 * sound out of the AccurateRip v1 sum.
 */
#include "extract/track_checksums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "tests/extract/reference_checksums.h"

namespace vyn {
namespace {

struct StereoSample {
  std::int16_t left;
  std::int16_t right;
};

// Packs each sample as four bytes, left then right, each low byte first; a left of -2 becomes
// 0xFFFE and is stored as FE FF.
std::vector<BYTE> BytesOf(const std::vector<StereoSample>& samples) {
  std::vector<BYTE> bytes(samples.size() * 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto left = static_cast<std::uint16_t>(samples[i].left);
    const auto right = static_cast<std::uint16_t>(samples[i].right);
    bytes[4 * i] = static_cast<BYTE>(left);
    bytes[4 * i + 1] = static_cast<BYTE>(left >> 8);
    bytes[4 * i + 2] = static_cast<BYTE>(right);
    bytes[4 * i + 3] = static_cast<BYTE>(right >> 8);
  }
  return bytes;
}

// Full-scale noise: products overflow 32 bits, so v2's high halves count.
std::vector<StereoSample> Noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-32768, 32767);
  std::vector<StereoSample> samples(count);
  for (StereoSample& s : samples)
    s = {static_cast<std::int16_t>(value(random)), static_cast<std::int16_t>(value(random))};
  return samples;
}

// Feeds the packed bytes in slices of `piece` bytes, the last one shorter, so a piece of 7 splits
// samples across Add calls: 8 bytes arrive as 7 then 1. The constructor always gets the whole
// track's sample count, whatever the slicing.
ChecksumValues Fed(const std::vector<StereoSample>& samples, EdgeTrack edge, std::size_t piece) {
  const std::vector<BYTE> bytes = BytesOf(samples);
  TrackChecksums checksums(static_cast<std::uint32_t>(samples.size()), edge);
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    checksums.Add(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
  return checksums.values();
}

TEST(TrackChecksumsTest, CrcMatchesTheStandardCheckValue) {
  constexpr std::string_view kCheck = "123456789";
  const std::vector<BYTE> bytes(kCheck.begin(), kCheck.end());
  EXPECT_EQ(Crc32(0, bytes), 0xCBF43926u);
  // Passing the CRC of the first four bytes as the start value for the rest must give the same
  // check value, so Crc32 carries on across chunks.
  EXPECT_EQ(Crc32(Crc32(0, std::span(bytes).first(4)), std::span(bytes).subspan(4)), 0xCBF43926u);
}

// Every edge case of the skipped ranges, tracks shorter than them, and
// chunks split inside samples, against the plain reference.
TEST(TrackChecksumsTest, MatchesTheReferenceForEveryEdgeAndSplit) {
  struct Case {
    std::size_t samples;
    EdgeTrack edge;
    std::size_t piece;
  };
  const Case kCases[] = {
      {588 * 40, EdgeTrack::kNone, 26 * 2352},
      {588 * 40, EdgeTrack::kFirst, 26 * 2352},
      {588 * 40, EdgeTrack::kLast, 2352},
      {588 * 40, EdgeTrack::kOnly, 7},
      {588 * 11, EdgeTrack::kOnly, 1},
      {588 * 3, EdgeTrack::kFirst, 3},
      {588 * 3, EdgeTrack::kLast, 5},
      {588 * 9, EdgeTrack::kOnly, 2352 * 3 + 2},
      {1, EdgeTrack::kNone, 4},
      {0, EdgeTrack::kOnly, 4},
  };
  // Each case gets its own seed, so cases differ in content but repeat from run to run.
  unsigned seed = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.samples << " samples, edge " << static_cast<int>(c.edge)
                                      << ", pieces of " << c.piece);
    const auto samples = Noise(c.samples, seed++);
    // kOnly counts as both first and last, the two flags the reference takes.
    const bool first = c.edge == EdgeTrack::kFirst || c.edge == EdgeTrack::kOnly;
    const bool last = c.edge == EdgeTrack::kLast || c.edge == EdgeTrack::kOnly;
    EXPECT_EQ(Fed(samples, c.edge, c.piece),
              testing::ReferenceChecksums(BytesOf(samples), first, last));
  }
}

TEST(TrackChecksumsTest, PeakCountsTheMostNegativeSampleAsFullScale) {
  std::vector<StereoSample> samples(100, StereoSample{1000, -1000});
  samples[10].right = -32768;
  EXPECT_EQ(Fed(samples, EdgeTrack::kNone, 2352).peak, 32768);
  samples[10].right = 0;
  samples[99].left = 32767;
  EXPECT_EQ(Fed(samples, EdgeTrack::kNone, 2352).peak, 32767);
  // All-zero samples give a peak of 0.
  EXPECT_EQ(Fed(std::vector<StereoSample>(50), EdgeTrack::kNone, 2352).peak, 0);
}

// Silence sums to zero; the first track's skipped lead makes a track whose
// only sound lies there sum to zero as well.
TEST(TrackChecksumsTest, SoundInTheSkippedLeadDoesNotCount) {
  std::vector<StereoSample> samples(588 * 20);
  for (std::size_t i = 0; i < 5 * 588 - 1; ++i)
    samples[i] = {12345, -2};
  // All the sound lies before position 2940, inside the skipped lead, so the first-track sum is
  // zero while the kNone sum counts it.
  EXPECT_EQ(Fed(samples, EdgeTrack::kFirst, 2352).accuraterip_v1, 0u);
  EXPECT_NE(Fed(samples, EdgeTrack::kNone, 2352).accuraterip_v1, 0u);
  samples[5 * 588 - 1] = {1, 0};  // the first counted sample, position 2940
  // The one counted nonzero word has value 1, so the expected 2940 is that value times its
  // position.
  EXPECT_EQ(Fed(samples, EdgeTrack::kFirst, 2352).accuraterip_v1, 2940u);
}

}  // namespace
}  // namespace vyn
