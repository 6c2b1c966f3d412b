#include "drive/accuraterip_disc.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyn {
namespace {

constexpr std::uint8_t kAudio = 0x10;
constexpr std::uint8_t kData = 0x14;

struct Entry {
  std::uint8_t adr_control;
  std::int32_t lba;
};

// Tracks numbered from 1 in the order given; the lead-out last.
DiscToc TableOf(const std::vector<Entry>& tracks, std::int32_t lead_out) {
  DiscToc toc;
  for (const Entry& track : tracks) {
    toc.adr_control[toc.entry_count] = track.adr_control;
    toc.track_number[toc.entry_count] = static_cast<std::uint8_t>(toc.entry_count + 1);
    toc.start_lba[toc.entry_count] = track.lba;
    ++toc.entry_count;
  }
  toc.adr_control[toc.entry_count] = kAudio;
  toc.track_number[toc.entry_count] = kLeadOutTrack;
  toc.start_lba[toc.entry_count] = lead_out;
  ++toc.entry_count;
  return toc;
}

std::vector<Entry> Audio(const std::vector<std::int32_t>& starts) {
  std::vector<Entry> entries;
  for (std::int32_t lba : starts)
    entries.push_back({kAudio, lba});
  return entries;
}

struct PublishedDisc {
  const char* name;
  DiscToc toc;
  AccurateRipIds ids;
};

// Identifiers the database publishes for real discs (its file names
// dBAR-ttt-id1-id2-cddb.bin), so they check our sums against its own.
TEST(AccurateRipDiscTest, PublishedDiscsGiveTheDatabasesIdentifiers) {
  // Two audio tracks, cddb id 05021002: the table follows from the ids.
  const DiscToc two_tracks = TableOf(Audio({0, 22365}), 39615);
  // Four audio tracks, 004-0002189a-00087f33-1f02e004.
  const DiscToc four_tracks = TableOf(Audio({0, 11413, 25024, 45713}), 55220);
  // Ten audio tracks and a data session (CD-Extra): counted are the ten,
  // summed with the disc's own lead-out after the data track.
  std::vector<Entry> extra =
      Audio({0, 12617, 40337, 63075, 93260, 117965, 151715, 184190, 215110, 247305});
  extra.push_back({kData, 281585});
  const DiscToc cd_extra = TableOf(extra, 333651);
  // A data track first, then 28 audio tracks in the same session
  // (mixed mode): the data track is left out and the audio numbered from 1.
  std::vector<Entry> mixed{{kData, 0}};
  for (std::int32_t lba :
       {66578,  76352,  85813,  93610,  103898, 115916, 124593, 134056, 142766, 151702,
        160570, 169275, 178581, 188309, 196561, 206204, 214695, 223536, 225596, 226234,
        232518, 239297, 239781, 244839, 254114, 259916, 261072, 261524}) {
    mixed.push_back({kAudio, lba});
  }
  const DiscToc mixed_mode = TableOf(mixed, 261826);

  const PublishedDisc kDiscs[] = {
      {"two tracks", two_tracks, {2, 0x0000f21c, 0x00027ef8}},
      {"four tracks", four_tracks, {4, 0x0002189a, 0x00087f33}},
      {"CD-Extra", cd_extra, {10, 0x00164419, 0x00b9f6e2}},
      {"mixed mode", mixed_mode, {28, 0x00517a54, 0x05a845d2}},
  };
  for (const PublishedDisc& disc : kDiscs) {
    SCOPED_TRACE(disc.name);
    EXPECT_EQ(ComputeAccurateRipIds(disc.toc), disc.ids);
  }
}

TEST(AccurateRipDiscTest, CountedTracksAreTheAudioOnesInOrder) {
  std::vector<Entry> tracks{{kData, 0}, {kAudio, 1000}, {kAudio, 2000}, {kData, 15000}};
  EXPECT_EQ(AccurateRipTrackPositions(TableOf(tracks, 20000)), (std::vector<int>{1, 2}));
}

TEST(AccurateRipDiscTest, ADiscWithoutAudioHasNoIdentifiers) {
  EXPECT_EQ(ComputeAccurateRipIds(TableOf({{kData, 0}}, 5000)), AccurateRipIds{});
  EXPECT_EQ(ComputeAccurateRipIds(DiscToc{}), AccurateRipIds{});
}

}  // namespace
}  // namespace vyn
