/*
 * Show records each request under the mutex and returns the fixed answer; asked hands back a copy,
 * so a test can read it while boxes keep coming.
 */
#include "tests/support/scripted_message_box.h"

namespace vyn::testing {

int ScriptedMessageBox::Show(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  asked_.push_back(request);
  return answer_;
}

std::vector<MessageBoxRequest> ScriptedMessageBox::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

}  // namespace vyn::testing
