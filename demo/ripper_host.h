// The component CDR: the hold of the form on the control. The control is
// created in-process through the class registry by its class id (the
// program never links the control's module), its default interface is
// queried once and kept, and the control's events reach the form as Qt
// signals through a sink advised on its connection point. The GUI thread's
// queue is pumped from Qt's loop, so the events arrive on the GUI thread.
//
// Home thread: the GUI thread, the control's apartment. Owns the control's
// reference and the subscription; both go with it.
#pragma once

#include <QObject>
#include <QString>

#include "automation/interfaces.h"
#include "demo/event_sink.h"
#include "demo/queue_pump.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"

namespace vyn::demo {

class RipperHost : public QObject, private RipperEventListener {
  Q_OBJECT

 public:
  // Creates the control and subscribes to its events; throws ControlError
  // with the control's text (or a hint to register it) when that fails.
  explicit RipperHost(QObject* parent = nullptr);
  ~RipperHost() override;

  // The default interface, for calls through its vtable.
  IVynCDRipper& control() const { return *control_.Get(); }
  QueuePump& pump() { return pump_; }

 signals:
  void progress(int percent_done);
  void extractionEnd();
  void extractionError(const QString& message);

 private:
  void OnProgress(int percent_done) override { emit progress(percent_done); }
  void OnExtractionEnd() override { emit extractionEnd(); }
  void OnExtractionError(const QString& message) override { emit extractionError(message); }

  QueuePump pump_;
  ComPtr<IVynCDRipper> control_;
  ComPtr<IConnectionPoint> events_point_;
  ComPtr<EventSink> sink_;
  DWORD cookie_ = 0;
};

}  // namespace vyn::demo
