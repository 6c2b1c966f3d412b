// Drives the GUI thread's message queue from Qt's event loop: a
// QSocketNotifier watches the queue's descriptor, and whenever messages
// wait they are handled, so the control's helper window turns the worker's
// posts into events on the GUI thread while the form stays responsive.
//
// Home thread: the GUI thread, whose queue it pumps. Lives as long as the
// control it serves.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vyn::demo {

class QueuePump : public QObject {
  Q_OBJECT

 public:
  // Throws std::runtime_error when the queue has no descriptor.
  explicit QueuePump(QObject* parent = nullptr);

  // While a Pause lives the queue is not pumped from Qt's loop: a handler
  // that lets Qt process its pending input keeps the control's later events
  // waiting, so they arrive in order after the handler.
  class Pause {
   public:
    explicit Pause(QueuePump& pump);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    QueuePump& pump_;
    bool was_enabled_;
  };

 private:
  void Pump();

  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vyn::demo
