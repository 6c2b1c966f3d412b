// Message boxes of the platform (the control's overwrite question, the
// form's own notices and error reports) shown as Qt dialogs. A question
// asked on a thread other than the GUI thread gets its box's default
// answer, since Qt dialogs live on the GUI thread only (the control asks
// its questions on the host's thread).
//
// Thread-safe as the provider interface requires; dialogs run on the GUI
// thread in a nested loop that keeps the thread's queue pumped.
#pragma once

#include "platform/win/messaging/message_box.h"

namespace vyn::demo {

class QtMessageBoxProvider final : public MessageBoxProvider {
 public:
  int Show(const MessageBoxRequest& request) override;
};

}  // namespace vyn::demo
