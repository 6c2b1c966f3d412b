#include "platform/net/cancel_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vyn {

CancelEvent::CancelEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelEvent::~CancelEvent() {
  if (fd_ >= 0)
    close(fd_);
}

void CancelEvent::Set() {
  if (set_.exchange(true, std::memory_order_acq_rel))
    return;
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    // Cannot fail short of a counter overflow, which one write never makes.
    (void)!write(fd_, &one, sizeof one);
  }
}

}  // namespace vyn
