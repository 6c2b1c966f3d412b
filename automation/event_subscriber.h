// EventSubscriber<Derived>: the IDispatch a host or component advises on a
// connection point to hear one outgoing dispatch interface. It answers
// IUnknown, IDispatch and that interface's id, offers no type information
// and knows no names; each Invoke hands the event's dispid and arguments to
// OnEvent. A subscriber that can describe its interface overrides the
// type information members.
//
// Home thread: the thread that raises the events; each subscriber names it.
#pragma once

#include <string_view>

#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace vyn {

template <class Derived>
class EventSubscriber : public ComObject<Derived, IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count)
      return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info)
      *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  // A call for any interface but the default one (IID_NULL) is refused;
  // events return nothing, so `result` is left empty.
  HRESULT Invoke(DISPID member,
                 REFIID iid,
                 LCID,
                 WORD,
                 DISPPARAMS* params,
                 VARIANT* result,
                 EXCEPINFO*,
                 UINT* argument_error) final {
    if (iid != IID_NULL)
      return DISP_E_UNKNOWNINTERFACE;
    if (result)
      VariantInit(result);
    return OnEvent(member, params, argument_error);
  }

  void* QueryExtraInterface(REFIID iid) {
    return iid == events_ ? static_cast<IDispatch*>(this) : nullptr;
  }

 protected:
  explicit EventSubscriber(const IID& events) : events_(events) {}
  ~EventSubscriber() override = default;

  // One event. `params` may be null; its arguments run last to first.
  virtual HRESULT OnEvent(DISPID member, const DISPPARAMS* params, UINT* argument_error) = 0;

  // The event's argument at `position` (0: the first), or null.
  static const VARIANT* Argument(const DISPPARAMS* params, UINT position = 0) {
    if (!params || !params->rgvarg || position >= params->cArgs)
      return nullptr;
    return &params->rgvarg[params->cArgs - 1 - position];
  }
  // The argument's integer when it is one, else 0.
  static LONG LongOf(const VARIANT* argument) {
    return argument && argument->vt == VT_I4 ? argument->lVal : 0;
  }
  // The argument's text when it is a string, else empty.
  static std::u16string_view TextOf(const VARIANT* argument) {
    if (!argument || argument->vt != VT_BSTR || !argument->bstrVal)
      return {};
    return {argument->bstrVal, SysStringLen(argument->bstrVal)};
  }

 private:
  const IID events_;
};

}  // namespace vyn
