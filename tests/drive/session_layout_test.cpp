#include "drive/session_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A reply's 4-byte header: the data length (the bytes after the field),
// then two bytes; `body` follows.
Bytes Reply(std::uint8_t first, std::uint8_t last, const Bytes& body) {
  const std::size_t length = 2 + body.size();
  Bytes reply = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), first,
                 last};
  reply.insert(reply.end(), body.begin(), body.end());
  return reply;
}

Bytes SessionInfoBody(std::uint8_t track, std::int32_t lba) {
  const auto a = static_cast<std::uint32_t>(lba);
  return {0,
          0x14,
          track,
          0,
          static_cast<std::uint8_t>(a >> 24),
          static_cast<std::uint8_t>(a >> 16),
          static_cast<std::uint8_t>(a >> 8),
          static_cast<std::uint8_t>(a)};
}

// One full-TOC descriptor; `lba` becomes PMIN/PSEC/PFRAME with the lead-in.
Bytes Point(std::uint8_t session, std::uint8_t adr_control, std::uint8_t point, std::int32_t lba) {
  const std::int32_t absolute = lba + 150;
  return {session,
          adr_control,
          0,
          point,
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(absolute / 4500),
          static_cast<std::uint8_t>(absolute / 75 % 60),
          static_cast<std::uint8_t>(absolute % 75)};
}

Bytes TrackRange(std::uint8_t session, std::uint8_t first, std::uint8_t last) {
  Bytes bytes = {session, 0x10, 0, 0xA0, 0, 0, 0, 0, first, 0, 0};
  const Bytes a1 = {session, 0x10, 0, 0xA1, 0, 0, 0, 0, last, 0, 0};
  bytes.insert(bytes.end(), a1.begin(), a1.end());
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Catches a session-information parser that reads past what the drive
// sent or its announced length, or accepts a reply that names no session.
TEST(SessionLayoutTest, SessionInformationIsReadWithinTheReply) {
  const Bytes good = Reply(1, 2, SessionInfoBody(11, 16400));
  Bytes announces_more = good;
  announces_more[1] = 200;  // the buffer still holds 12 bytes
  Bytes announces_less = good;
  announces_less[1] = 6;  // the descriptor is cut off
  const struct {
    const char* name;
    Bytes reply;
    std::optional<SessionInfo> expected;
  } kCases[] = {
      {"two sessions", good, SessionInfo{1, 2, 11, 16400}},
      {"one session", Reply(1, 1, SessionInfoBody(1, 0)), SessionInfo{1, 1, 1, 0}},
      {"announces more than was sent", announces_more, SessionInfo{1, 2, 11, 16400}},
      {"announces less than a descriptor", announces_less, std::nullopt},
      {"empty", {}, std::nullopt},
      {"one byte", {0}, std::nullopt},
      {"header only", Reply(1, 2, {}), std::nullopt},
      {"all zeros (nothing sent)", Bytes(12, 0), std::nullopt},
      {"sessions backwards", Reply(2, 1, SessionInfoBody(1, 0)), std::nullopt},
      {"track 0", Reply(1, 2, SessionInfoBody(0, 0)), std::nullopt},
      {"track 100", Reply(1, 2, SessionInfoBody(100, 0)), std::nullopt},
      {"session 0", Reply(0, 2, SessionInfoBody(3, 0)), std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // An exact-size copy, so a read past it is caught by the sanitizers.
    const std::vector<std::uint8_t> reply(c.reply);
    EXPECT_EQ(ParseSessionInfoReply(reply), c.expected);
  }
}

// Catches a full-TOC parser that loses a session's tracks or lead-out,
// takes the other meanings of ADR 5 points for tracks, reads a descriptor
// the reply cut off, or writes outside its tables for a session or point
// number beyond 99.
TEST(SessionLayoutTest, FullTocGivesEachTracksSessionAndEachLeadOut) {
  const Bytes two_sessions =
      Reply(1, 2,
            Join({TrackRange(1, 1, 2), Point(1, 0x10, 0xA2, 1151), Point(1, 0x10, 1, 0),
                  Point(1, 0x10, 2, 700), TrackRange(2, 3, 3), Point(2, 0x14, 0xA2, 14551),
                  Point(2, 0x14, 3, 12551),
                  // ADR 5 in session 1: B0/C0 and a skip interval "point 1".
                  Point(1, 0x50, 0xB0, 12401), Point(1, 0x50, 0xC0, 0), Point(1, 0x50, 3, 0)}));
  const auto full = ParseFullTocReply(two_sessions);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->session_of_track[1], 1);
  EXPECT_EQ(full->session_of_track[2], 1);
  EXPECT_EQ(full->session_of_track[3], 2) << "an ADR 5 point is no track";
  EXPECT_EQ(full->lead_out[1], 1151);
  EXPECT_EQ(full->lead_out[2], 14551);
  EXPECT_EQ(full->first_track[2], 3);
  EXPECT_EQ(full->last_track[1], 2);

  // Cut after session 1's descriptors: session 2 is not seen at all.
  Bytes cut = two_sessions;
  const std::size_t session_one = 2 + 5 * 11;
  cut[0] = static_cast<std::uint8_t>(session_one >> 8);
  cut[1] = static_cast<std::uint8_t>(session_one);
  const auto first_only = ParseFullTocReply(cut);
  ASSERT_TRUE(first_only.has_value());
  EXPECT_EQ(first_only->session_of_track[3], 0);
  EXPECT_EQ(first_only->lead_out[2], 0);

  // Half a descriptor at the end of the buffer is not read.
  Bytes partial = Reply(1, 1, Join({Point(1, 0x10, 1, 0), Point(1, 0x10, 0xA2, 300)}));
  partial.resize(partial.size() - 5);
  const auto without_lead_out = ParseFullTocReply(partial);
  ASSERT_TRUE(without_lead_out.has_value());
  EXPECT_EQ(without_lead_out->lead_out[1], 0);

  const struct {
    const char* name;
    Bytes reply;
  } kNothing[] = {
      {"empty", {}},
      {"header only", Reply(1, 1, {})},
      {"all zeros (nothing sent)", Bytes(200, 0)},
      {"only a lead-out", Reply(1, 1, Point(1, 0x10, 0xA2, 300))},
      {"session 0 and session 100",
       Reply(1, 1,
             Join({Point(0, 0x10, 1, 0), Point(100, 0x10, 1, 0), Point(255, 0x10, 0xA2, 300)}))},
      {"points 0, 100 and 0xFF",
       Reply(1, 1, Join({Point(1, 0x10, 0, 0), Point(1, 0x10, 100, 0), Point(1, 0x10, 0xFF, 0)}))},
      {"ADR 5 only", Reply(1, 1, Point(1, 0x50, 1, 0))},
  };
  for (const auto& c : kNothing) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> reply(c.reply);
    EXPECT_FALSE(ParseFullTocReply(reply).has_value());
  }

  // A lead-out given as an impossible time is not taken.
  const auto bad_time = ParseFullTocReply(
      Reply(1, 1, Join({Point(1, 0x10, 1, 0), {1, 0x10, 0, 0xA2, 0, 0, 0, 0, 2, 60, 0}})));
  ASSERT_TRUE(bad_time.has_value());
  EXPECT_EQ(bad_time->lead_out[1], 0);
}

}  // namespace
}  // namespace vyn
