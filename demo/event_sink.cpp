#include "demo/event_sink.h"

#include "platform/com/variant.h"

namespace vyn::demo {
namespace {

// The event's one argument, as the control passes it.
const VARIANT* Argument(const DISPPARAMS* params) {
  return params && params->cArgs >= 1 ? &params->rgvarg[params->cArgs - 1] : nullptr;
}

QString TextOf(const VARIANT* argument) {
  if (!argument || argument->vt != VT_BSTR || !argument->bstrVal)
    return QString();
  return QString(reinterpret_cast<const QChar*>(argument->bstrVal),
                 static_cast<qsizetype>(SysStringLen(argument->bstrVal)));
}

}  // namespace

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (!count)
    return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info)
    *info = nullptr;
  return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}

HRESULT EventSink::Invoke(DISPID member,
                          REFIID,
                          LCID,
                          WORD,
                          DISPPARAMS* params,
                          VARIANT*,
                          EXCEPINFO*,
                          UINT*) {
  if (member < kDispidOnProgress || member > kDispidOnDiskChanged)
    return DISP_E_MEMBERNOTFOUND;
  if (!listener_)
    return S_OK;
  const VARIANT* argument = Argument(params);
  switch (member) {
    case kDispidOnProgress:
      listener_->OnProgress(argument && argument->vt == VT_I4 ? argument->lVal : 0);
      break;
    case kDispidOnExtractionEnd:
      listener_->OnExtractionEnd();
      break;
    case kDispidOnExtractionError:
      listener_->OnExtractionError(TextOf(argument));
      break;
    default:
      break;
  }
  return S_OK;
}

void* EventSink::QueryExtraInterface(REFIID iid) {
  return iid == DIID__IVynCDRipperEvents ? static_cast<IDispatch*>(this) : nullptr;
}

}  // namespace vyn::demo
