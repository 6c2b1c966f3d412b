/*
 * Builds one class registration per entry of kEncoderFormats, each with threading model "Both",
 * and writes or removes them in that order.
 */
#include "encoders/server_registration.h"

#include "encoders/class_factory.h"
#include "platform/com/class_registration.h"
#include "platform/text/code_page.h"

namespace vyn::enc {
namespace {

reg::ClassRegistration Registration(const EncoderFormat& format) {
  return {format.clsid, format.prog_id, format.independent_prog_id, format.description, u"Both"};
}

}  // namespace

HRESULT WriteEncoderEntries(const std::string& module_path) {
  // The UTF-8 path is converted once and then used for every class.
  const std::u16string path = Utf8ToWide(module_path);
  for (const EncoderFormat* format : kEncoderFormats) {
    // The first failure is returned at once, and the classes already written stay registered.
    if (HRESULT hr = reg::WriteClassEntries(Registration(*format), path); FAILED(hr))
      return hr;
  }
  return S_OK;
}

void RemoveEncoderEntries() {
  for (const EncoderFormat* format : kEncoderFormats)
    reg::RemoveClassEntries(Registration(*format));
}

}  // namespace vyn::enc
