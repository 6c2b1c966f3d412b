// CancelEvent: a signal that ends a network wait early. Once set it stays
// set; a connect that watches it fails at once, also when the signal comes
// while the connect waits (the wait watches the socket and the signal
// together), so a thread blocked on the network can be told to end soon.
//
// Thread-safe: any thread may set it while another waits on it.
#pragma once

#include <atomic>

namespace vyn {

class CancelEvent {
 public:
  CancelEvent();
  ~CancelEvent();
  CancelEvent(const CancelEvent&) = delete;
  CancelEvent& operator=(const CancelEvent&) = delete;

  void Set();
  bool IsSet() const { return set_.load(std::memory_order_acquire); }
  // For this layer's waits: readable once set; -1 when the system gave no
  // descriptor (a wait then looks at IsSet in short steps instead).
  int fd() const { return fd_; }

 private:
  std::atomic<bool> set_{false};
  int fd_ = -1;
};

}  // namespace vyn
