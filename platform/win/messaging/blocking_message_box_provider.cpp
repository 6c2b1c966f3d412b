/*
 * Show registers the question's cancel event in `open_` and runs Ask on a helper thread. Meanwhile
 * it pumps the calling thread's queue until the helper marks the answer and nudges that queue.
 * Cancel sets every registered event. The Question is shared with the helper's lambda, so request,
 * event and answer outlive whichever side finishes last.
 */
#include "platform/win/messaging/blocking_message_box_provider.h"

#include <algorithm>
#include <atomic>

#include "platform/win/messaging/message_pump.h"
#include "platform/win/messaging/message_queue.h"
#include "platform/win/sync/thread.h"

namespace vyn {
namespace {

// One open question: written by the helper thread, read by the asker.
struct Question {
  MessageBoxRequest request;
  Event cancelled{EventReset::kManual};
  std::shared_ptr<MessageQueue> asker;
  // The helper stores `answer` before it sets `answered`. Both use sequentially consistent
  // atomics, so once `answered` reads true the answer is visible.
  std::atomic<int> answer{0};
  std::atomic<bool> answered{false};
};

}  // namespace

int BlockingMessageBoxProvider::Show(const MessageBoxRequest& request) {
  auto question = std::make_shared<Question>();
  question->request = request;
  question->asker = MessageQueue::ForCurrentThread();
  {
    std::lock_guard lock(mutex_);
    open_.push_back(question->cancelled);
  }
  // The default answer stands if the helper thread cannot start, if the question was cancelled, or
  // if Ask returns a button the box lacks.
  int answer = DefaultAnswer(request.type);
  auto helper = Thread::Start([this, question] {
    question->answer = Ask(question->request, question->cancelled);
    question->answered = true;
    question->asker->Nudge();
  });
  if (helper.ok()) {
    PumpMessagesUntil([&] { return question->answered.load(); }, Deadline::Never(),
                      std::chrono::milliseconds::max());
    // Join runs after the pump ends, so the helper has finished touching the Question and this
    // provider before Show returns.
    helper->Join();
    int chosen = question->answer;
    if (!question->cancelled.IsSet() && IsAnswerOf(request.type, chosen))
      answer = chosen;
  }
  {
    std::lock_guard lock(mutex_);
    // `open_` holds a copy of the event, so the entry is found by comparing handles.
    std::erase_if(open_,
                  [&](const Event& e) { return e.handle() == question->cancelled.handle(); });
  }
  return answer;
}

void BlockingMessageBoxProvider::Cancel() {
  std::lock_guard lock(mutex_);
  for (const Event& cancelled : open_)
    cancelled.Set();
}

}  // namespace vyn
