// The class factories of the three encoder classes, one per class, made on
// first request (under a lock, so two threads make one) and kept until the
// module is unloaded.
//
// Thread-safe: CreateInstance makes an encoder on the calling thread;
// LockServer changes the module lock count atomically, and an unlock
// without a lock of its own is ignored.
#pragma once

#include <atomic>

#include "encoders/encoder_format.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_object.h"

namespace vyn::enc {

class EncoderClassFactory final : public ComObject<EncoderClassFactory, IClassFactory> {
 public:
  explicit EncoderClassFactory(const EncoderFormat& format) : format_(format) {}

  // Aggregation: CLASS_E_NOAGGREGATION; otherwise a new encoder.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 protected:
  ~EncoderClassFactory() override = default;

 private:
  const EncoderFormat& format_;
  std::atomic<long> server_locks_{0};  // LockServer(TRUE) not yet undone
};

// The formats this module serves, in registration order.
inline const EncoderFormat* const kEncoderFormats[] = {&kFlacFormat, &kMp3Format, &kOpusFormat};

// DllGetClassObject's work: the factory of an encoder class id,
// CLASS_E_CLASSNOTAVAILABLE for every other class.
HRESULT GetEncoderClassObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace vyn::enc
