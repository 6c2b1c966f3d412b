/*
 * Creates the control in-process by its class id, queries its default interface and its
 * connection-point container, and advises an event sink that forwards events to this host's
 * listener methods. Each step goes through Checked, so any failing HRESULT leaves the constructor
 * as a ControlError. The destructor undoes the subscription before it releases the connection
 * point and the control.
 */
#include "demo/ripper_host.h"

#include "automation/class_ids.h"
#include "demo/control_call.h"
#include "platform/com/co_create.h"

namespace vyn::demo {

RipperHost::RipperHost(QObject* parent) : QObject(parent), pump_(this) {
  setObjectName(QStringLiteral("CDR"));
  ComPtr<IUnknown> object;
  try {
    Checked([&] {
      return CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid,
                              object.ReceiveVoid());
    });
  } catch (const ControlError& error) {
    // Only a missing registration or a missing module gets the registration hint; every other
    // error is rethrown unchanged.
    if (error.code() == REGDB_E_CLASSNOTREG || error.code() == CO_E_DLLNOTFOUND) {
      throw ControlError(error.code(), std::string(error.what()) +
                                           "\nRegister the control with: vynregsvr libvynctl.so");
    }
    throw;
  }
  Checked([&] { return object.QueryInterface(&control_); });

  ComPtr<IConnectionPointContainer> container;
  Checked([&] { return object.QueryInterface(&container); });
  Checked([&] {
    return container->FindConnectionPoint(DIID__IVynCDRipperEvents, events_point_.Receive());
  });
  sink_ = EventSink::Create(static_cast<RipperEventListener*>(this));
  if (!sink_)
    throw ControlError(E_OUTOFMEMORY, "Out of memory.");
  Checked([&] { return events_point_->Advise(sink_->AsUnknown(), &cookie_); });
}

RipperHost::~RipperHost() {
  if (sink_)
    sink_->Detach();
  // A cookie of 0 means Advise never succeeded, so there is nothing to unadvise.
  if (events_point_ && cookie_ != 0)
    (void)events_point_->Unadvise(cookie_);
  events_point_.Reset();
  control_.Reset();
}

}  // namespace vyn::demo
