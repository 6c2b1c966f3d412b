/*
 * Builds an encoder for an output format. It resolves the format's ProgID to a CLSID, creates the
 * object in-process, turns on AddExtension and applies the VBR quality when one is given.
 * AllowReplacing is a separate, later call that switches off the encoder's overwrite prompt.
 */
#include "tools/vynrip/encoder_factory.h"

#include <string>

#include "platform/com/co_create.h"
#include "platform/com/progid.h"
#include "tools/vynrip/control_error.h"

namespace vyn::rip {

Result<ComPtr<IVynAudioEncoder>> CreateEncoder(OutputFormat format, std::optional<float> quality) {
  const std::u16string prog_id(EncoderProgId(format));
  const std::string title = FormatTitle(format);
  CLSID clsid{};
  // CLSIDFromProgID fails when the format's class is not registered, so the message names the
  // registration command instead of a code.
  if (HRESULT hr = CLSIDFromProgID(prog_id.c_str(), &clsid); FAILED(hr)) {
    return Error{
        hr, "the " + title + " encoder is not registered (run: vynregsvr path/to/libvynenc.so)"};
  }
  ComPtr<IVynAudioEncoder> encoder;
  if (Result<void> created = CallControl([&] {
        return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IVynAudioEncoder::kIid,
                                encoder.ReceiveVoid());
      });
      !created) {
    return Error{created.error().code,
                 "cannot create the " + title + " encoder: " + created.error().message};
  }
  // Setter failures keep the control's text; the quality error is prefixed with "--quality:" to
  // point the user at that option.
  if (Result<void> set = CallControl([&] { return encoder->put_AddExtension(VARIANT_TRUE); }); !set)
    return set.error();
  if (quality) {
    if (Result<void> set = CallControl([&] { return encoder->SetOutputFormatVBR(*quality); }); !set)
      return Error{set.error().code, "--quality: " + set.error().message};
  }
  return encoder;
}

Result<void> AllowReplacing(IVynAudioEncoder* encoder) {
  return CallControl([&] { return encoder->put_OverwritePrompt(VARIANT_FALSE); });
}

}  // namespace vyn::rip
