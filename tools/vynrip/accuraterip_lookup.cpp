/*
 * Asks the AccurateRip server for a disc's entry and turns the reply into a lookup outcome, which
 * the JudgeTrack overload then maps to a per-track verdict. Every failure returns early, leaving
 * the outcome kUnavailable and a note saying why.
 */
#include "tools/vynrip/accuraterip_lookup.h"

#include <cstdlib>

namespace vyn::rip {

std::string AccurateRipServerName() {
  const char* named = std::getenv("VYN_ACCURATERIP_SERVER");
  // An unset or empty variable falls back to the public server.
  return named && *named ? named : kAccurateRipServer;
}

std::string AccurateRipUrl(const std::string& server, const AccurateRipIds& ids) {
  return "http://" + server + AccurateRipEntryPath(ids);
}

AccurateRipLookup LookUpAccurateRip(const AccurateRipIds& ids, const HttpLimits& limits) {
  AccurateRipLookup lookup;
  const std::string name = AccurateRipServerName();
  // The URL is filled in before any check, so a failed lookup still records what was asked for.
  lookup.url = AccurateRipUrl(name, ids);
  auto server = ParseHttpServer(name);
  if (!server) {
    lookup.note = "VYN_ACCURATERIP_SERVER: " + server.error().message;
    return lookup;
  }
  auto reply = HttpGet(*server, AccurateRipEntryPath(ids), limits);
  if (!reply) {
    lookup.note = reply.error().message;
    return lookup;
  }
  // 404 is the only status that gives kNoEntry; any other status except 200 leaves the lookup
  // unavailable.
  if (reply->status == 404) {
    lookup.outcome = AccurateRipLookup::Outcome::kNoEntry;
    lookup.note = "the database has no entry for this disc";
    return lookup;
  }
  if (reply->status != 200) {
    lookup.note = "the server answered HTTP " + std::to_string(reply->status);
    return lookup;
  }
  // The body's characters are viewed as unsigned bytes for the parser, with no copy.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply->body.data());
  auto responses = ParseAccurateRipEntry({bytes, reply->body.size()});
  if (!responses) {
    lookup.note = responses.error().message;
    return lookup;
  }
  lookup.outcome = AccurateRipLookup::Outcome::kFound;
  lookup.responses = std::move(*responses);
  return lookup;
}

AccurateRipVerdict JudgeTrack(const AccurateRipLookup& lookup,
                              int index,
                              std::uint32_t v1,
                              std::uint32_t v2) {
  switch (lookup.outcome) {
    case AccurateRipLookup::Outcome::kFound:
      return JudgeTrack(lookup.responses, index, v1, v2);
    case AccurateRipLookup::Outcome::kNoEntry:
      // Only the status is set; version, confidence and best_other stay 0.
      return {AccurateRipStatus::kNotInDatabase};
    case AccurateRipLookup::Outcome::kUnavailable:
      break;
  }
  return {AccurateRipStatus::kUnavailable};
}

}  // namespace vyn::rip
