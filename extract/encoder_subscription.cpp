/*
 * Follow records each encoder by its IUnknown identity, so a repeat is a no-op and another encoder
 * first ends the old advise; End unadvises with the stored cookie.
 */
#include "extract/encoder_subscription.h"

namespace vyn {

void EncoderSubscription::Follow(IVynAudioEncoder& encoder, IUnknown* listener) {
  ComPtr<IUnknown> identity;
  if (FAILED(encoder.QueryInterface(IUnknown::kIid, identity.ReceiveVoid())) || !identity)
    return;
  if (identity == encoder_)
    return;
  End();
  // Recorded before any attempt, so an encoder whose subscription fails is not tried again in the
  // run.
  encoder_ = identity;
  if (!listener)
    return;
  ComPtr<IConnectionPointContainer> container = identity.As<IConnectionPointContainer>();
  if (!container)
    return;
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(DIID__IVynAudioEncoderEvents, point.Receive())) ||
      !point)
    return;
  DWORD cookie = 0;
  if (FAILED(point->Advise(listener, &cookie)))
    return;
  point_ = std::move(point);
  cookie_ = cookie;
}

void EncoderSubscription::End() {
  if (point_) {
    point_->Unadvise(cookie_);
    point_ = nullptr;
    cookie_ = 0;
  }
}

}  // namespace vyn
