// Message boxes for tests: a provider that answers every box with one
// scripted button and records what was asked, and a scope that installs a
// provider and puts the previous one back.
//
// ScriptedMessageBox is thread-safe (boxes may be asked from several
// threads); ScopedMessageBoxProvider belongs to the test's thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/messaging/message_box.h"

namespace vyn::testing {

class ScriptedMessageBox final : public MessageBoxProvider {
 public:
  explicit ScriptedMessageBox(int answer) : answer_(answer) {}
  int Show(const MessageBoxRequest& request) override;
  // Every box asked so far, oldest first.
  std::vector<MessageBoxRequest> asked() const;

 private:
  const int answer_;
  mutable std::mutex mutex_;
  std::vector<MessageBoxRequest> asked_;  // guarded by mutex_
};

class ScopedMessageBoxProvider {
 public:
  explicit ScopedMessageBoxProvider(std::shared_ptr<MessageBoxProvider> provider)
      : previous_(SetMessageBoxProvider(std::move(provider))) {}
  ~ScopedMessageBoxProvider() { SetMessageBoxProvider(previous_); }
  ScopedMessageBoxProvider(const ScopedMessageBoxProvider&) = delete;
  ScopedMessageBoxProvider& operator=(const ScopedMessageBoxProvider&) = delete;

 private:
  std::shared_ptr<MessageBoxProvider> previous_;
};

}  // namespace vyn::testing
