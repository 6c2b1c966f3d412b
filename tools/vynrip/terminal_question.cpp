/*
 * Puts a yes/no question on standard error and reads the answer from the console. Ask counts each
 * question and copies the subject under the mutex, because SetSubject runs on another thread.
 * ConfirmReplace asks with a cancel check that is always false. Both go through Put, which answers
 * IDNO without reading when interrupted, in kAlwaysNo mode or when input is not a console.
 */
#include "tools/vynrip/terminal_question.h"

#include <cstdio>

#include "platform/text/code_page.h"
#include "platform/win/console.h"

namespace vyn::rip {

void TerminalQuestion::SetSubject(std::string subject) {
  std::lock_guard lock(mutex_);
  subject_ = std::move(subject);
}

int TerminalQuestion::Ask(const MessageBoxRequest& request, const Event& cancelled) {
  // Counted before Put, so questions_asked also counts questions answered No without any reading.
  ++asked_;
  std::string subject;
  {
    std::lock_guard lock(mutex_);
    // A copy, so the lock is not held while Put waits on the terminal.
    subject = subject_;
  }
  return Put(subject, request.text, [&] { return cancelled.IsSet(); });
}

bool TerminalQuestion::ConfirmReplace(const std::string& file) {
  return Put(file, u"File already exists. Do you wish to overwrite it?", [] { return false; }) ==
         IDYES;
}

int TerminalQuestion::Put(const std::string& subject,
                          const std::u16string& text,
                          const std::function<bool()>& cancelled) {
  const std::string about = subject.empty() ? "" : subject + ": ";
  if (interrupted_.IsSet())
    return IDNO;
  if (mode_ == QuestionMode::kAlwaysNo) {
    std::fprintf(stderr, "\n%sexists; kept (--no-overwrite)\n", about.c_str());
    return IDNO;
  }
  if (!IsConsole(ConsoleStream::kInput)) {
    std::fprintf(stderr, "\n%sexists; kept (no terminal to ask; --overwrite replaces it)\n",
                 about.c_str());
    return IDNO;
  }
  std::fprintf(stderr, "\n%s%s [y/N] ", about.c_str(), WideToUtf8(text).c_str());
  std::fflush(stderr);
  std::optional<std::string> line =
      ReadConsoleLine([&] { return cancelled() || interrupted_.IsSet(); });
  // With no line, the prompt is still open, so a newline ends it before answering No.
  if (!line) {
    std::fputc('\n', stderr);
    return IDNO;
  }
  // Only the first character counts: "yes" gives IDYES, while "" or "no" gives IDNO.
  return !line->empty() && (line->front() == 'y' || line->front() == 'Y') ? IDYES : IDNO;
}

}  // namespace vyn::rip
