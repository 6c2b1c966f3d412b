/*
 * Put turns an AudioToc into a libdiscid handle. Each public function builds its own handle, and
 * the handle is freed when the function returns.
 */
#include "tools/vynrip/musicbrainz_disc_id.h"

#include <discid/discid.h>

#include <memory>

namespace vyn::rip {
namespace {

// The lead-in's two seconds: libdiscid counts from the disc's start, the
// drive's LBA from the first track's index 1.
constexpr int kLeadIn = 150;
constexpr int kMaxTracks = 99;

struct DiscIdDeleter {
  void operator()(DiscId* disc) const { discid_free(disc); }
};
using DiscIdHandle = std::unique_ptr<DiscId, DiscIdDeleter>;

DiscIdHandle Put(const AudioToc& toc) {
  const int count = static_cast<int>(toc.starts.size());
  const int last = toc.first_track + count - 1;
  // Refusing an empty table, a first track below 1, or a last track past 99 keeps every indexed
  // write inside offsets.
  if (count == 0 || toc.first_track < 1 || last > kMaxTracks)
    return nullptr;
  // Slot 0 holds the lead-out, and slot n holds track n. For first_track 1, starts {0, 20000} and
  // lead_out 40000: offsets[0]=40150, [1]=150, [2]=20150, last=2.
  int offsets[kMaxTracks + 1] = {};
  offsets[0] = static_cast<int>(toc.lead_out) + kLeadIn;
  for (int i = 0; i < count; ++i)
    offsets[toc.first_track + i] =
        static_cast<int>(toc.starts[static_cast<std::size_t>(i)]) + kLeadIn;
  DiscIdHandle disc(discid_new());
  if (!disc || !discid_put(disc.get(), toc.first_track, last, offsets))
    return nullptr;
  return disc;
}

}  // namespace

std::optional<std::string> MusicBrainzDiscId(const AudioToc& toc) {
  DiscIdHandle disc = Put(toc);
  if (!disc)
    return std::nullopt;
  // The text is copied into the string before the handle is freed at return.
  return std::string(discid_get_id(disc.get()));
}

std::optional<std::string> MusicBrainzLookupUrl(const AudioToc& toc) {
  DiscIdHandle disc = Put(toc);
  if (!disc)
    return std::nullopt;
  return std::string(discid_get_submission_url(disc.get()));
}

}  // namespace vyn::rip
