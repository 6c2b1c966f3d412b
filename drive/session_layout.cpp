#include "drive/session_layout.h"

#include <algorithm>

namespace vyn {
namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kSessionDescriptorBytes = 8;
constexpr std::size_t kFullTocDescriptorBytes = 11;
constexpr std::uint8_t kPointFirstTrack = 0xA0;
constexpr std::uint8_t kPointLastTrack = 0xA1;
constexpr std::uint8_t kPointLeadOut = 0xA2;
constexpr int kLeadInFrames = 150;

// The bytes of a reply that hold data: what the drive sent and its length
// field covers (the field counts the bytes after itself).
std::span<const std::uint8_t> ReplyData(std::span<const std::uint8_t> reply) {
  if (reply.size() < 2)
    return {};
  const std::size_t announced = std::size_t{2} + ((reply[0] << 8) | reply[1]);
  return reply.first(std::min(announced, reply.size()));
}

bool IsTrackNumber(int value) {
  return value >= 1 && value <= 99;
}

// A full-TOC address: minute/second/frame from the start of the lead-in.
std::optional<std::int32_t> FromMsf(std::uint8_t minute, std::uint8_t second, std::uint8_t frame) {
  if (second >= 60 || frame >= kFramesPerSecond)
    return std::nullopt;
  return (minute * 60 + second) * kFramesPerSecond + frame - kLeadInFrames;
}

// The session of track `number` by its own point, else by the first and
// last tracks (A0, A1) of a session; 0 when the reply does not say.
int SessionOf(const FullTocSessions& full, int number) {
  if (!IsTrackNumber(number))
    return 0;
  if (full.session_of_track[number] != 0)
    return full.session_of_track[number];
  for (int session = 1; session <= kMaxSessions; ++session) {
    if (full.first_track[session] != 0 && full.first_track[session] <= number &&
        number <= full.last_track[session]) {
      return session;
    }
  }
  return 0;
}

int PositionOfNumber(const DiscToc& toc, int number) {
  for (int i = 0; i < toc.entry_count; ++i) {
    if (toc.track_number[i] == number)
      return i;
  }
  return -1;
}

// What the session information alone says of the boundary between the
// entries at j and j + 1.
SessionEnd FromSessionInfo(const DiscToc& toc, const SessionInfo& info, int j) {
  if (info.first_session == info.last_session)
    return SessionEnd::kNo;
  const int last_session_starts = PositionOfNumber(toc, info.first_track_of_last);
  if (last_session_starts < 0)
    return SessionEnd::kUnreported;
  if (j + 1 == last_session_starts)
    return SessionEnd::kYes;
  if (j >= last_session_starts || info.last_session - info.first_session == 1)
    return SessionEnd::kNo;
  return SessionEnd::kUnreported;  // somewhere among the earlier sessions
}

}  // namespace

std::optional<SessionInfo> ParseSessionInfoReply(std::span<const std::uint8_t> reply) {
  const auto data = ReplyData(reply);
  if (data.size() < kHeaderBytes + kSessionDescriptorBytes)
    return std::nullopt;
  const std::uint8_t* descriptor = data.data() + kHeaderBytes;
  SessionInfo info;
  info.first_session = data[2];
  info.last_session = data[3];
  info.first_track_of_last = descriptor[2];
  info.first_track_start = static_cast<std::int32_t>(
      (std::uint32_t{descriptor[4]} << 24) | (std::uint32_t{descriptor[5]} << 16) |
      (std::uint32_t{descriptor[6]} << 8) | descriptor[7]);
  if (info.first_session < 1 || info.last_session < info.first_session ||
      info.last_session > kMaxSessions || !IsTrackNumber(info.first_track_of_last)) {
    return std::nullopt;
  }
  return info;
}

std::optional<FullTocSessions> ParseFullTocReply(std::span<const std::uint8_t> reply) {
  const auto data = ReplyData(reply);
  FullTocSessions full;
  bool names_a_track = false;
  for (std::size_t at = kHeaderBytes; at + kFullTocDescriptorBytes <= data.size();
       at += kFullTocDescriptorBytes) {
    const std::uint8_t* d = data.data() + at;
    const int session = d[0];
    const int adr = d[1] >> 4;
    const std::uint8_t point = d[3];
    // ADR 5 points (multi-session pointers, skip intervals) mean other things.
    if (adr != 1 || session < 1 || session > kMaxSessions)
      continue;
    if (IsTrackNumber(point)) {
      if (full.session_of_track[point] == 0)
        full.session_of_track[point] = static_cast<std::uint8_t>(session);
      names_a_track = true;
    } else if (point == kPointFirstTrack && IsTrackNumber(d[8])) {
      full.first_track[session] = d[8];
      names_a_track = true;
    } else if (point == kPointLastTrack && IsTrackNumber(d[8])) {
      full.last_track[session] = d[8];
    } else if (point == kPointLeadOut) {
      if (auto lba = FromMsf(d[8], d[9], d[10]); lba && *lba > 0)
        full.lead_out[session] = *lba;
    }
  }
  if (!names_a_track)
    return std::nullopt;
  return full;
}

void ApplySessionLayout(DiscToc* toc,
                        const std::optional<SessionInfo>& info,
                        const std::optional<FullTocSessions>& full) {
  toc->session_end.fill(SessionEnd::kUnreported);
  toc->session_lead_out.fill(0);
  for (int j = 0; j + 1 < toc->entry_count; ++j) {
    const int number = toc->track_number[j];
    const int next = toc->track_number[j + 1];
    if (number == kLeadOutTrack || next == kLeadOutTrack)
      continue;  // nothing follows in a later session
    const int session = full ? SessionOf(*full, number) : 0;
    const int next_session = full ? SessionOf(*full, next) : 0;
    SessionEnd end = SessionEnd::kUnreported;
    if (session != 0 && next_session != 0)
      end = session == next_session ? SessionEnd::kNo : SessionEnd::kYes;
    else if (info)
      end = FromSessionInfo(*toc, *info, j);
    toc->session_end[j] = end;
    if (end == SessionEnd::kYes && session != 0)
      toc->session_lead_out[j] = full->lead_out[session];
  }
}

}  // namespace vyn
