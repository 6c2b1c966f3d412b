// The bounds of one CDDB lookup (a query and the read of each of its
// matches), so a slow, trickling or boundless server cannot hold the
// host's thread or its memory: each request, from its connection to its
// last byte, ends within `request_time`; the lookup as a whole ends within
// `lookup_time`; and all of its replies together take at most
// `reply_bytes`. Times are of the current clock.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/win/sync/deadline.h"

namespace vyn {

struct LookupLimits {
  std::chrono::milliseconds request_time{30'000};
  std::chrono::milliseconds lookup_time{60'000};
  std::size_t reply_bytes = 16 * 1024 * 1024;
};

// What a running lookup has left of its limits. Its clock starts when it
// is made; each request takes its deadline and byte allowance from it, and
// the bytes it received are then spent from the allowance.
//
// Home thread: the lookup's.
class LookupBudget {
 public:
  explicit LookupBudget(const LookupLimits& limits = {});

  // When a request that starts now must have ended.
  Deadline RequestDeadline() const;
  // Whether the lookup's own time is up.
  bool Expired() const { return lookup_deadline_.Passed(); }
  std::size_t bytes_left() const { return bytes_left_; }
  void Spend(std::size_t bytes);

 private:
  std::chrono::milliseconds request_time_;
  Deadline lookup_deadline_;
  std::size_t bytes_left_;
};

}  // namespace vyn
