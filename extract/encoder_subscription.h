// A run's subscription of the control's listener to the error events of
// the encoder its jobs use. The first encoder job that has given its
// encoder the input format subscribes; a later job with the same encoder
// leaves it as it is, one with another encoder moves it (unsubscribes
// from the old, subscribes to the new). Each encoder is tried once per
// run; a failure leaves the run unsubscribed and is not reported. At the
// run's end the listener is unsubscribed from the connection point that
// issued the cookie, whatever encoder the control holds by then.
//
// Home thread: the extraction worker; one per run, ended by its
// destructor at the latest.
#pragma once

#include "automation/interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"

namespace vyn {

class EncoderSubscription {
 public:
  EncoderSubscription() = default;
  EncoderSubscription(const EncoderSubscription&) = delete;
  EncoderSubscription& operator=(const EncoderSubscription&) = delete;
  ~EncoderSubscription() { End(); }

  // Subscribes `listener` to `encoder`'s error events unless this encoder
  // was already tried in the run.
  void Follow(IVynAudioEncoder& encoder, IUnknown* listener);
  // Whether the listener is subscribed now.
  bool active() const { return static_cast<bool>(point_); }
  // Unsubscribes, if subscribed.
  void End();

 private:
  ComPtr<IUnknown> encoder_;  // the identity of the encoder last tried
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace vyn
