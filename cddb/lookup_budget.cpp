/*
 * Turns LookupLimits into a running lookup deadline and a byte allowance.
 */
#include "cddb/lookup_budget.h"

#include <algorithm>

namespace vyn {

LookupBudget::LookupBudget(const LookupLimits& limits)
    : request_time_(limits.request_time),
      lookup_deadline_(Deadline::After(limits.lookup_time)),
      bytes_left_(limits.reply_bytes) {}

Deadline LookupBudget::RequestDeadline() const {
  // Example: 30 s per request with 10 s left to the lookup gives 10 s.
  return Deadline::After(request_time_).Earlier(lookup_deadline_);
}

void LookupBudget::Spend(std::size_t bytes) {
  // Saturates at zero: 100 left and 150 spent leaves 0.
  bytes_left_ -= std::min(bytes, bytes_left_);
}

}  // namespace vyn
