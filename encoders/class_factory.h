// The encoder classes this module lets hosts create, one per format. Each
// factory's CreateInstance makes an encoder on the calling thread.
#pragma once

#include "encoders/encoder_format.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace vyn::enc {

// The formats this module serves, in registration order.
inline const EncoderFormat* const kEncoderFormats[] = {&kFlacFormat, &kMp3Format, &kOpusFormat};

// DllGetClassObject's work: the factory of an encoder class id,
// CLASS_E_CLASSNOTAVAILABLE for every other class.
HRESULT GetEncoderClassObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace vyn::enc
