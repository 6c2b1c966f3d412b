// What an encoder job needs of the control that runs it: the encoder set
// in its Encoder property now, the control's listener for the encoder's
// error events, and the last error text that listener heard. The control
// implements it as part of ExtractionContext; tests use a fake.
//
// Thread-safe: called from the worker while the host's thread may replace
// the encoder and an encoder may report an error from any thread.
#pragma once

#include <string>

#include "automation/interfaces.h"
#include "platform/com/com_ptr.h"

namespace vyn {

class EncoderHost {
 public:
  // A new reference to the encoder set now; null when none is set.
  virtual ComPtr<IVynAudioEncoder> CurrentEncoder() = 0;
  // The listener to subscribe to an encoder's _IVynAudioEncoderEvents.
  virtual ComPtr<IUnknown> EncoderEventListener() = 0;
  // The text of the last OnError heard since the run started; empty when
  // none was.
  virtual std::u16string LastEncoderError() const = 0;

 protected:
  ~EncoderHost() = default;
};

}  // namespace vyn
