/*
 * Builds the reply bytes for the plain TOC, the session information and the full TOC from a Disc's
 * track list. Each builder writes descriptors after a 4-byte header and advances reply.length as
 * it goes. PutHeader is called last, so the data-length field reflects the final size. All three
 * builders read tracks.front() or tracks.back(), so the disc needs at least one track.
 */
#include "virtual/toc_reply.h"

#include <algorithm>

namespace vyn::virtual_drive {
namespace {

// Writes an 8-byte track descriptor. MSF adds the 150-frame pregap and stores binary values, not
// BCD, so LBA 4500 becomes 01:02:00. An LBA is stored big-endian.
void PutDescriptor(BYTE* out, BYTE adr_control, BYTE number, std::int32_t lba, TocAddress address) {
  out[0] = 0;
  out[1] = adr_control;
  out[2] = number;
  out[3] = 0;
  if (address == TocAddress::kMsf) {
    const std::int32_t absolute = lba + 150;
    out[4] = 0;
    out[5] = static_cast<BYTE>(absolute / 4500);
    out[6] = static_cast<BYTE>(absolute / 75 % 60);
    out[7] = static_cast<BYTE>(absolute % 75);
  } else {
    const auto value = static_cast<std::uint32_t>(lba);
    out[4] = static_cast<BYTE>(value >> 24);
    out[5] = static_cast<BYTE>(value >> 16);
    out[6] = static_cast<BYTE>(value >> 8);
    out[7] = static_cast<BYTE>(value);
  }
}

// One full-TOC descriptor: session, ADR/CONTROL, TNO 0, the point, the
// running time (not kept here: zeros) and PMIN/PSEC/PFRAME.
void PutFullTocDescriptor(BYTE* out,
                          BYTE session,
                          BYTE adr_control,
                          BYTE point,
                          BYTE pmin,
                          BYTE psec,
                          BYTE pframe) {
  const BYTE descriptor[11] = {session, adr_control, 0, point, 0, 0, 0, 0, pmin, psec, pframe};
  std::copy(descriptor, descriptor + 11, out);
}

void PutFullTocAddress(BYTE* out, BYTE session, BYTE adr_control, BYTE point, std::int32_t lba) {
  const std::int32_t absolute = lba + 150;
  PutFullTocDescriptor(out, session, adr_control, point, static_cast<BYTE>(absolute / 4500),
                       static_cast<BYTE>(absolute / 75 % 60), static_cast<BYTE>(absolute % 75));
}

void PutHeader(TocReply* reply, BYTE first, BYTE last) {
  // Two tracks and the lead-out make a length of 28, so the field holds 26.
  const std::size_t data_length = reply->length - 2;  // the bytes after the length field
  reply->bytes[0] = static_cast<BYTE>(data_length >> 8);
  reply->bytes[1] = static_cast<BYTE>(data_length);
  reply->bytes[2] = first;
  reply->bytes[3] = last;
}

}  // namespace

std::optional<TocReply> BuildTocReply(const Disc& disc, BYTE start_track, TocAddress address) {
  const auto& tracks = disc.tracks();
  const BYTE first = static_cast<BYTE>(tracks.front().number);
  const BYTE last = static_cast<BYTE>(tracks.back().number);
  // A start of 0 is taken as 1. A start above the last track number fails, except the lead-out
  // number, which lists only the lead-out.
  if (start_track == 0)
    start_track = 1;
  if (start_track != kLeadOutTrack && start_track > last)
    return std::nullopt;
  TocReply reply;
  reply.length = 4;
  for (const DiscTrack& track : tracks) {
    // Tracks numbered below the start are skipped, so on a disc that begins with track 2, a start
    // of 1 lists every track.
    if (start_track == kLeadOutTrack || track.number < start_track)
      continue;
    PutDescriptor(&reply.bytes[reply.length], track.adr_control, static_cast<BYTE>(track.number),
                  track.start_lba, address);
    reply.length += 8;
  }
  // The lead-out carries the kind of the last track.
  PutDescriptor(&reply.bytes[reply.length], tracks.back().adr_control, kLeadOutTrack,
                disc.lead_out_lba(), address);
  reply.length += 8;
  PutHeader(&reply, first, last);
  return reply;
}

TocReply BuildSessionInfoReply(const Disc& disc, TocAddress address) {
  const auto& tracks = disc.tracks();
  // Finds the first track of the last session: the first track that carries the last track's
  // session number.
  const int last_session = tracks.back().session;
  const DiscTrack* first_of_last = &tracks.back();
  for (const DiscTrack& track : tracks) {
    if (track.session == last_session) {
      first_of_last = &track;
      break;
    }
  }
  TocReply reply;
  // The reply is the header plus one descriptor. Its header holds sessions, 1 and the last
  // session, not track numbers.
  reply.length = 12;
  PutDescriptor(&reply.bytes[4], first_of_last->adr_control,
                static_cast<BYTE>(first_of_last->number), first_of_last->start_lba, address);
  PutHeader(&reply, 1, static_cast<BYTE>(last_session));
  return reply;
}

std::optional<TocReply> BuildFullTocReply(const Disc& disc, BYTE start_session) {
  const auto& tracks = disc.tracks();
  const int last_session = tracks.back().session;
  if (start_session == 0)
    start_session = 1;
  if (start_session > last_session)
    return std::nullopt;
  TocReply reply;
  reply.length = 4;
  // Each entry is 11 bytes, and put casts every field to BYTE.
  auto put = [&](auto&&... fields) {
    PutFullTocDescriptor(&reply.bytes[reply.length], static_cast<BYTE>(fields)...);
    reply.length += 11;
  };
  auto put_address = [&](BYTE session, BYTE adr_control, BYTE point, std::int32_t lba) {
    PutFullTocAddress(&reply.bytes[reply.length], session, adr_control, point, lba);
    reply.length += 11;
  };
  for (std::size_t first = 0; first < tracks.size();) {
    std::size_t end = first;
    // A session is a run of consecutive tracks sharing a session number.
    while (end < tracks.size() && tracks[end].session == tracks[first].session)
      ++end;
    const DiscTrack& head = tracks[first];
    const DiscTrack& tail = tracks[end - 1];
    const auto session = static_cast<BYTE>(head.session);
    // Sessions below start_session are skipped but still walked over, to reach the next run.
    if (session >= start_session) {
      // Each session gets a first-track point (PMIN = first track number), a last-track point, a
      // lead-out at the end of its last track, then one entry per track. Two sessions of three
      // tracks and one track give 4 + 6×11 + 4×11 = 114 bytes.
      put(session, head.adr_control, kPointFirstTrack, head.number, 0, 0);
      put(session, tail.adr_control, kPointLastTrack, tail.number, 0, 0);
      put_address(session, tail.adr_control, kPointLeadOut, tail.start_lba + tail.length_frames);
      for (std::size_t i = first; i < end; ++i) {
        put_address(session, tracks[i].adr_control, static_cast<BYTE>(tracks[i].number),
                    tracks[i].start_lba);
      }
    }
    first = end;
  }
  // The header names the disc's first session even when start_session skips the earlier ones.
  PutHeader(&reply, static_cast<BYTE>(tracks.front().session), static_cast<BYTE>(last_session));
  return reply;
}

}  // namespace vyn::virtual_drive
