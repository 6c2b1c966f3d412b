// The form's subscriber to the control's events: an IDispatch that answers
// _IVynCDRipperEvents and hands the events the form handles to its
// listener. OnExtractionStart, OnJitterDetected and OnDiskChanged are
// accepted and ignored.
//
// Home thread: the GUI thread, where the control raises its events. The
// listener is not owned; Detach() cuts the sink off before the listener
// goes, since the control may hold the sink a little longer.
#pragma once

#include <QString>

#include "automation/event_subscriber.h"
#include "automation/interfaces.h"

namespace vyn::demo {

class RipperEventListener {
 public:
  virtual void OnProgress(int percent_done) = 0;
  virtual void OnExtractionEnd() = 0;
  virtual void OnExtractionError(const QString& message) = 0;

 protected:
  ~RipperEventListener() = default;
};

class EventSink final : public EventSubscriber<EventSink> {
 public:
  void Detach() { listener_ = nullptr; }

 protected:
  ~EventSink() override = default;
  HRESULT OnEvent(DISPID member, const DISPPARAMS* params, UINT* argument_error) override;

 private:
  friend class ComObject<EventSink, IDispatch>;
  explicit EventSink(RipperEventListener* listener)
      : EventSubscriber(DIID__IVynCDRipperEvents), listener_(listener) {}

  RipperEventListener* listener_;
};

}  // namespace vyn::demo
