// Where the sessions of a disc lie, from the two READ TOC replies that say
// so: session information (format 1: the first and last complete session
// and the first track of the last one) and the full TOC (format 2: for
// each session its points A0, A1 and A2, A2 being where its lead-out
// begins, and a point per track naming the track's session). The layout
// goes into the DiscToc beside the entries, where the extent rule reads
// it: only a session boundary shortens a track, since a flag change inside
// a session leaves no gap and shortening there would lose audio.
//
// Pure functions on values; thread-safe. Replies are read only within the
// bytes given and within the length they announce.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "drive/disc_toc.h"

namespace vyn {

inline constexpr int kMaxSessions = 99;

// Format 1.
struct SessionInfo {
  int first_session = 0;
  int last_session = 0;
  int first_track_of_last = 0;  // its track number
  std::int32_t first_track_start = 0;
  friend bool operator==(const SessionInfo&, const SessionInfo&) = default;
};

// Format 2, by number: 0 where the reply has no such point.
struct FullTocSessions {
  std::array<std::uint8_t, kMaxTocEntries> session_of_track{};  // by track number 1..99
  std::array<std::int32_t, kMaxSessions + 1> lead_out{};        // by session number 1..99
  std::array<std::uint8_t, kMaxSessions + 1> first_track{};     // A0, by session number
  std::array<std::uint8_t, kMaxSessions + 1> last_track{};      // A1, by session number
  friend bool operator==(const FullTocSessions&, const FullTocSessions&) = default;
};

// nullopt for a reply too short to hold a descriptor, or one that names no
// session.
std::optional<SessionInfo> ParseSessionInfoReply(std::span<const std::uint8_t> reply);
// nullopt for a reply that holds no track point; descriptors the reply's
// length cuts off are ignored.
std::optional<FullTocSessions> ParseFullTocReply(std::span<const std::uint8_t> reply);

// Records in `toc` which entries end a session that a later one follows,
// and where each such session's lead-out begins. The full TOC decides where
// it names the sessions of both neighbours; otherwise the session
// information does (the boundary before the last session's first track is
// certain, and with only two sessions there is no other). Where neither
// says, the entry stays kUnreported.
void ApplySessionLayout(DiscToc* toc,
                        const std::optional<SessionInfo>& info,
                        const std::optional<FullTocSessions>& full);

}  // namespace vyn
