// The overwrite question on the terminal. The control asks through a
// message box while a batch runs; this provider puts the question to the
// user on standard error and reads y or n from standard input. With
// --no-overwrite, or with no terminal to ask on, the answer is No (the file
// is kept, and the control ends the batch with "Cancelled by user.").
// Ctrl-C while the question is open answers No too, so an interrupted rip
// never replaces a file.
//
// Thread-safe, as a provider must be: Ask runs on a helper thread;
// ConfirmReplace runs on the host's.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/win/messaging/blocking_message_box_provider.h"
#include "platform/win/sync/event.h"

namespace vyn::rip {

enum class QuestionMode { kAskOnTerminal, kAlwaysNo };

class TerminalQuestion final : public BlockingMessageBoxProvider {
 public:
  explicit TerminalQuestion(QuestionMode mode) : mode_(mode) {}

  // Names what the next question is about (the file the control is about
  // to write); called on the host's thread.
  void SetSubject(std::string subject);
  // For files vynrip checks itself (encoded formats, whose files the
  // control does not ask about): asks the same question about `file` on
  // the calling thread; true for Yes.
  bool ConfirmReplace(const std::string& file);
  // Answers an open question, and every later one, with No.
  void Interrupt() { interrupted_.Set(); }
  // How many questions have been put so far; a question means a job's
  // set-up has begun.
  int questions_asked() const { return asked_.load(); }

 protected:
  int Ask(const MessageBoxRequest& request, const Event& cancelled) override;

 private:
  int Put(const std::string& subject,
          const std::u16string& text,
          const std::function<bool()>& cancelled);

  const QuestionMode mode_;
  Event interrupted_{EventReset::kManual};
  std::mutex mutex_;
  std::string subject_;  // guarded by mutex_
  std::atomic<int> asked_{0};
};

}  // namespace vyn::rip
