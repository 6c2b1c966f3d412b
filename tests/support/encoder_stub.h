// EncoderStub<Derived, I...>: an IVynAudioEncoder whose members all succeed
// and do nothing, for tests that need an encoder-shaped object and override
// only the calls they watch.
#pragma once

#include "automation/interfaces.h"
#include "tests/platform/com/dispatch_stub.h"

namespace vyn::testing {

// Derived and any Others go to DispatchStub together with IVynAudioEncoder, so a test encoder that
// also answers other interfaces gets them all from one base and overrides only the members it
// watches.
template <class Derived, class... Others>
class EncoderStub : public DispatchStub<Derived, IVynAudioEncoder, Others...> {
 public:
  HRESULT Open(BSTR) override { return S_OK; }
  HRESULT OpenHandle(LONG) override { return S_OK; }
  HRESULT SetInputFormat(LONG, LONG, LONG) override { return S_OK; }
  HRESULT SetInputFormatWFX(WAVEFORMATEX*) override { return S_OK; }
  HRESULT SetOutputFormatVBR(float) override { return S_OK; }
  HRESULT SetOutputFormatABR(LONG) override { return S_OK; }
  HRESULT SetOutputFormatCBR(LONG) override { return S_OK; }
  HRESULT Write(BYTE*, LONG) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  // The getters fill their out argument with a null BSTR or VARIANT_FALSE instead of leaving it
  // untouched, so a caller always reads a defined value; a null out pointer gets E_POINTER.
  HRESULT get_Filename(BSTR* name) override { return Empty(name); }
  HRESULT put_Filename(BSTR) override { return S_OK; }
  HRESULT get_AddExtension(VARIANT_BOOL* value) override { return False(value); }
  HRESULT put_AddExtension(VARIANT_BOOL) override { return S_OK; }
  HRESULT get_TagData(BSTR* text) override { return Empty(text); }
  HRESULT put_TagData(BSTR) override { return S_OK; }
  HRESULT get_OverwritePrompt(VARIANT_BOOL* value) override { return False(value); }
  HRESULT put_OverwritePrompt(VARIANT_BOOL) override { return S_OK; }

 protected:
  // Protected, so the stub cannot be deleted as an EncoderStub from outside; its lifetime goes
  // through the derived object.
  ~EncoderStub() override = default;

 private:
  static HRESULT Empty(BSTR* out) {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
  static HRESULT False(VARIANT_BOOL* out) {
    if (!out)
      return E_POINTER;
    *out = VARIANT_FALSE;
    return S_OK;
  }
};

}  // namespace vyn::testing
