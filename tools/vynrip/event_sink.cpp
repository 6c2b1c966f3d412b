/*
 * Connects the host to the control's events. EventSink::OnEvent routes each Invoke by its DISPID
 * to the matching RipEvents call, converting the first argument, and answers DISP_E_MEMBERNOTFOUND
 * for any other DISPID. EventSubscription::Advise goes from the control to its
 * IConnectionPointContainer, then to the connection point for _IVynCDRipperEvents, and advises a
 * new sink there. It keeps the point and the cookie, and its destructor unadvises.
 */
#include "tools/vynrip/event_sink.h"

#include "platform/text/code_page.h"
#include "tools/vynrip/control_error.h"

namespace vyn::rip {

HRESULT EventSink::OnEvent(DISPID member, const DISPPARAMS* params, UINT*) {
  const VARIANT* argument = Argument(params);
  switch (member) {
    case kDispidOnProgress:
      events_->OnProgress(LongOf(argument));
      return S_OK;
    case kDispidOnExtractionStart:
      events_->OnExtractionStart();
      return S_OK;
    case kDispidOnExtractionEnd:
      events_->OnExtractionEnd();
      return S_OK;
    case kDispidOnExtractionError:
      // The error argument is either a VT_ERROR code, turned into text like any other control
      // failure, or a text argument converted to UTF-8.
      events_->OnExtractionError(argument && argument->vt == VT_ERROR
                                     ? ControlErrorText(argument->scode)
                                     : WideToUtf8(TextOf(argument)));
      return S_OK;
    case kDispidOnJitterDetected:
      events_->OnJitterDetected();
      return S_OK;
    case kDispidOnDiskChanged:
      events_->OnDiskChanged();
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

Result<std::unique_ptr<EventSubscription>> EventSubscription::Advise(IUnknown* control,
                                                                     RipEvents* events) {
  ComPtr<IConnectionPointContainer> container =
      ComPtr<IUnknown>(control).As<IConnectionPointContainer>();
  if (!container)
    return Error{E_NOINTERFACE, "the control offers no events"};
  ComPtr<IConnectionPoint> point;
  if (Result<void> found = CallControl([&] {
        return container->FindConnectionPoint(DIID__IVynCDRipperEvents, point.Receive());
      });
      !found)
    return found.error();
  ComPtr<EventSink> sink = EventSink::Create(events);
  // Create yields null when the sink cannot be allocated.
  if (!sink)
    return Error{E_OUTOFMEMORY, "out of memory"};
  DWORD cookie = 0;
  if (Result<void> advised = CallControl([&] { return point->Advise(sink->AsUnknown(), &cookie); });
      !advised)
    return advised.error();
  // A subscription exists only after Advise has succeeded, so the destructor always unadvises a
  // cookie it received.
  return std::unique_ptr<EventSubscription>(new EventSubscription(std::move(point), cookie));
}

EventSubscription::~EventSubscription() {
  (void)point_->Unadvise(cookie_);
}

}  // namespace vyn::rip
