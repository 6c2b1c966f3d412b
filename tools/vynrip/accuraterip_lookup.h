// Fetches a disc's entry from the AccurateRip database over plain HTTP:
// the server named by VYN_ACCURATERIP_SERVER (host[:port]), or the public
// one. Not reaching the server and having no entry are answers, not
// errors: the rip is fine either way, only unproven.
//
// Runs on the calling thread; bounded as HttpGet is.
#pragma once

#include <string>
#include <vector>

#include "tools/vynrip/accuraterip_entry.h"
#include "tools/vynrip/http_get.h"

namespace vyn::rip {

inline constexpr char kAccurateRipServer[] = "www.accuraterip.com";

struct AccurateRipLookup {
  enum class Outcome {
    kFound,        // `responses` holds the entry
    kNoEntry,      // the server has none for this disc (404)
    kUnavailable,  // the server could not be asked, or its answer was unusable
  };
  Outcome outcome = Outcome::kUnavailable;
  std::string url;   // what was asked for
  std::string note;  // kUnavailable and kNoEntry: why, for the log
  std::vector<AccurateRipResponse> responses;
};

// The server vynrip asks: VYN_ACCURATERIP_SERVER when set and not empty.
std::string AccurateRipServerName();

// "http://www.accuraterip.com/accuraterip/c/1/2/dBAR-....bin".
std::string AccurateRipUrl(const std::string& server, const AccurateRipIds& ids);

AccurateRipLookup LookUpAccurateRip(const AccurateRipIds& ids, const HttpLimits& limits = {});

// What the lookup says of the track at `index` (from 0) with checksums v1, v2.
AccurateRipVerdict JudgeTrack(const AccurateRipLookup& lookup,
                              int index,
                              std::uint32_t v1,
                              std::uint32_t v2);

}  // namespace vyn::rip
