// The data of READ TOC/PMA/ATIP for a disc: format 0 (the TOC: a 4-byte
// header with the data length and the first and last track numbers, then
// 8-byte track descriptors and the lead-out 0xAA), format 1 (session
// information), with addresses as LBA or, with the MSF bit, as
// minute/second/frame including the 150-frame lead-in, and format 2 (the
// full TOC: 11-byte descriptors of each session's points A0, A1 and A2 and
// its tracks, addresses always as minute/second/frame).
//
// Pure functions; thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "virtual/disc.h"

namespace vyn::virtual_drive {

inline constexpr BYTE kLeadOutTrack = 0xAA;

inline constexpr BYTE kPointFirstTrack = 0xA0;
inline constexpr BYTE kPointLastTrack = 0xA1;
inline constexpr BYTE kPointLeadOut = 0xA2;

struct TocReply {
  // Room for the largest full TOC: three points per session and one per
  // track, at most 99 of each.
  std::array<BYTE, 4 + 11 * (3 * kMaxTracks + kMaxTracks)> bytes{};
  std::size_t length = 0;  // the whole reply; the caller cuts it to the allocation length
};

enum class TocAddress { kLba, kMsf };

// Format 0 from `start_track` on (0 counts as 1; 0xAA gives the lead-out
// alone); nullopt when start_track lies beyond the last track.
std::optional<TocReply> BuildTocReply(const Disc& disc, BYTE start_track, TocAddress address);
// Format 1: first and last session, and the first track of the last session.
TocReply BuildSessionInfoReply(const Disc& disc, TocAddress address);
// Format 2 from session `start_session` on (0 counts as 1): for each
// session A0 (its first track number), A1 (its last), A2 (where its
// lead-out starts: the end of its last track), then one point per track.
// nullopt when start_session lies beyond the last session.
std::optional<TocReply> BuildFullTocReply(const Disc& disc, BYTE start_session);

}  // namespace vyn::virtual_drive
