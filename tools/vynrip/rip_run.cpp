#include "tools/vynrip/rip_run.h"

#include <chrono>

#include "platform/win/messaging/message_pump.h"

namespace vyn::rip {
namespace {

// How often the wait looks again while no event comes.
constexpr std::chrono::milliseconds kRecheck(50);
// How long the wait lets the control keep its results before it probes anyway.
constexpr std::chrono::seconds kResultsGrace(5);

}  // namespace

RipRun::RipRun(IVynCDRipper* control,
               std::vector<TrackLabel> jobs,
               ProgressDisplay* display,
               TerminalQuestion* question)
    : control_(control),
      jobs_(std::move(jobs)),
      display_(display),
      question_(question),
      tracker_(static_cast<int>(jobs_.size())),
      started_(jobs_.size(), false),
      reported_(jobs_.size(), false) {
  NameNextQuestion();
}

const TrackLabel* RipRun::CurrentJob() const {
  std::optional<int> current = tracker_.current();
  return current ? &jobs_[static_cast<std::size_t>(*current)] : nullptr;
}

void RipRun::NameNextQuestion() {
  // A question always concerns the job in set-up: the first not yet ended.
  const TrackLabel* job = CurrentJob();
  question_->SetSubject(job ? job->file : std::string());
}

bool RipRun::QuestionSinceStart() const {
  return question_->questions_asked() != questions_at_start_;
}

void RipRun::ReportSettled() {
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    const int job = static_cast<int>(i);
    if (!started_[i] || reported_[i] || !tracker_.settled(job))
      continue;
    reported_[i] = true;
    display_->TrackFinished(jobs_[i], tracker_.outcome(job), tracker_.done_count());
  }
}

void RipRun::Interrupt() {
  if (!tracker_.cancel_requested())
    display_->Notice("cancelling: the file being written is finished with what was read so far");
  tracker_.CancelRequested();
  question_->Interrupt();
  (void)control_->CancelExtraction();
}

void RipRun::WaitUntilOver(const std::function<bool()>& results_stored) {
  // The control has no event for the end of a run, and its busy state is
  // seen only through CancelExtraction, which answers S_FALSE exactly when
  // no run is active. It is asked only once the events say that no job
  // will start any more (or the user cancelled anyway): a cancel then
  // changes nothing, since a file being finished is finished regardless.
  // The probe is a cancel: falling on the last job's finishing, it would
  // mark that job's result as cancelled, so it waits for the results.
  std::optional<std::chrono::steady_clock::time_point> settled_at;
  PumpMessagesUntil(
      [&] {
        // Only while a track is read: between tracks the overwrite
        // question may be open on the terminal.
        if (tracker_.reading())
          display_->Refresh();
        if (!tracker_.Settled() && !tracker_.cancel_requested())
          return false;
        if (!settled_at)
          settled_at = std::chrono::steady_clock::now();
        if (results_stored && !tracker_.cancel_requested() && !results_stored() &&
            std::chrono::steady_clock::now() - *settled_at < kResultsGrace)
          return false;
        return control_->CancelExtraction() == S_FALSE;
      },
      Deadline::Never(), kRecheck);
  // Events posted before the run ended may still wait in the queue.
  RunUntilIdle();
  tracker_.Close();
  ReportSettled();
  display_->Close();
}

void RipRun::OnExtractionStart() {
  std::optional<int> starting = tracker_.current();
  tracker_.Started();
  ReportSettled();
  questions_at_start_ = question_->questions_asked();
  if (starting) {
    started_[static_cast<std::size_t>(*starting)] = true;
    display_->TrackStarted(jobs_[static_cast<std::size_t>(*starting)]);
  }
}

void RipRun::OnProgress(int percent) {
  tracker_.Progress(percent);
  if (const TrackLabel* job = CurrentJob(); job && tracker_.reading())
    display_->TrackProgress(*job, tracker_.percent());
}

// The job's file is finished only after its end; it is shown once nothing
// can fail it any more.
void RipRun::OnExtractionEnd() {
  tracker_.Ended();
  if (QuestionSinceStart())
    tracker_.NextSetUpBegan();
  ReportSettled();
  NameNextQuestion();
}

void RipRun::OnExtractionError(const std::string& message) {
  if (QuestionSinceStart()) {
    tracker_.NextSetUpBegan();
    ReportSettled();
  }
  std::optional<int> job = tracker_.Failed(message);
  std::string where =
      job ? "track " + std::to_string(jobs_[static_cast<std::size_t>(*job)].number) + ": " : "";
  display_->Notice("error: " + where + message);
  ReportSettled();
  NameNextQuestion();
}

void RipRun::OnJitterDetected() {
  ++jitter_notices_;
  const TrackLabel* job = CurrentJob();
  display_->Notice("jitter: " + (job ? "track " + std::to_string(job->number) + ": " : "") +
                   "a chunk could not be aligned with the one before");
}

void RipRun::OnDiskChanged() {
  display_->Notice("notice: the disc in a drive has changed");
}

}  // namespace vyn::rip
