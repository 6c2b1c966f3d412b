/*
 * Keeps the text of an encoder's error event so that an extraction run can read it later. Names
 * and type information come from the event interface's type library entry. OnEvent stores the
 * single argument of the error dispid under mutex_ and ignores every other dispid.
 */
#include "control/encoder_event_sink.h"

#include "automation/dispatch_impl.h"
#include "automation/interfaces.h"

namespace vyn {
namespace {

DispatchTarget EventsTarget(EncoderEventSink* self) {
  return {LibraryTypeOf(DIID__IVynAudioEncoderEvents), static_cast<IDispatch*>(self)};
}

}  // namespace

EncoderEventSink::EncoderEventSink() : EventSubscriber(DIID__IVynAudioEncoderEvents) {}

std::u16string EncoderEventSink::last_error() const {
  std::lock_guard lock(mutex_);
  return last_error_;
}

void EncoderEventSink::ClearLastError() {
  std::lock_guard lock(mutex_);
  last_error_.clear();
}

HRESULT EncoderEventSink::GetTypeInfoCount(UINT* count) {
  return DispatchTypeInfoCount(count);
}

HRESULT EncoderEventSink::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return DispatchTypeInfo(LibraryTypeOf(DIID__IVynAudioEncoderEvents), index, info);
}

HRESULT EncoderEventSink::GetIDsOfNames(REFIID iid,
                                        OLECHAR** names,
                                        UINT count,
                                        LCID,
                                        DISPID* ids) {
  const DispatchTarget targets[] = {EventsTarget(this)};
  return DispatchGetIDsOfNames(targets, iid, names, count, ids);
}

HRESULT EncoderEventSink::OnEvent(DISPID id, const DISPPARAMS* params, UINT* arg_error) {
  // Other dispids answer S_OK, so the encoder sees no failure.
  if (id != kDispidOnEncoderError)
    return S_OK;
  if (!params || params->cArgs != 1 || !params->rgvarg)
    return DISP_E_BADPARAMCOUNT;
  VARIANT text;
  VariantInit(&text);
  // The argument is coerced to a BSTR, so a number also yields text; arg_error names argument 0.
  if (FAILED(VariantChangeType(&text, &params->rgvarg[0], 0, VT_BSTR))) {
    if (arg_error)
      *arg_error = 0;
    return DISP_E_TYPEMISMATCH;
  }
  // A null BSTR becomes an empty text. The copy is made before VariantClear frees the BSTR, and
  // the lock is held only for the move.
  std::u16string message(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
  VariantClear(&text);
  std::lock_guard lock(mutex_);
  last_error_ = std::move(message);
  return S_OK;
}

}  // namespace vyn
