/*
 * Runs the thread's waiting messages whenever the queue's descriptor turns readable; a Pause
 * switches that off for a scope.
 */
#include "demo/queue_pump.h"

#include <stdexcept>

#include "platform/win/messaging/message_pump.h"

namespace vyn::demo {

QueuePump::QueuePump(QObject* parent) : QObject(parent) {
  const int fd = CurrentThreadQueueFd();
  if (fd < 0)
    throw std::runtime_error("The GUI thread's message queue cannot be watched.");
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QueuePump::Pump);
}

void QueuePump::Pump() {
  RunUntilIdle();
}

// The earlier state is saved and restored, so a nested Pause leaves pumping off until the
// outermost one ends.
QueuePump::Pause::Pause(QueuePump& pump) : pump_(pump), was_enabled_(pump.notifier_->isEnabled()) {
  pump_.notifier_->setEnabled(false);
}

QueuePump::Pause::~Pause() {
  pump_.notifier_->setEnabled(was_enabled_);
}

}  // namespace vyn::demo
