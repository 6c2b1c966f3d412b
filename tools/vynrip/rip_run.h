// One batch run of the control, seen from the host: it receives the
// control's events, keeps the BatchTracker and the display up to date,
// names the file of an overwrite question, turns Ctrl-C into
// CancelExtraction, and waits with the host thread's queue pumped until
// the control's run is over.
//
// Home thread: the host's. Holds the control without owning the session;
// lives on the stack of the rip command.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "automation/interfaces.h"
#include "tools/vynrip/batch_tracker.h"
#include "tools/vynrip/progress_display.h"
#include "tools/vynrip/rip_events.h"
#include "tools/vynrip/terminal_question.h"

namespace vyn::rip {

class RipRun final : public RipEvents {
 public:
  RipRun(IVynCDRipper* control,
         std::vector<TrackLabel> jobs,
         ProgressDisplay* display,
         TerminalQuestion* question);

  // The Ctrl-C handler, on the host thread: cancels the whole batch.
  void Interrupt();
  // Pumps the host thread's queue until the run the control started with
  // RunQueue is over and its last event has been handled. `results_stored`
  // tells whether the control has kept the results of the jobs that ended:
  // the run is probed for its end only then (or after a grace period), so
  // the probe cannot fall on a job still being finished.
  void WaitUntilOver(const std::function<bool()>& results_stored = {});

  const BatchTracker& tracker() const { return tracker_; }
  const std::vector<TrackLabel>& jobs() const { return jobs_; }
  int jitter_notices() const { return jitter_notices_; }

  // RipEvents
  void OnProgress(int percent) override;
  void OnExtractionStart() override;
  void OnExtractionEnd() override;
  void OnExtractionError(const std::string& message) override;
  void OnJitterDetected() override;
  void OnDiskChanged() override;

 private:
  const TrackLabel* CurrentJob() const;
  void NameNextQuestion();
  // Whether an overwrite question came since the current job started: the
  // next job's set-up has begun.
  bool QuestionSinceStart() const;
  // Shows each started job whose outcome is now settled, once.
  void ReportSettled();

  IVynCDRipper* control_;
  std::vector<TrackLabel> jobs_;
  ProgressDisplay* display_;
  TerminalQuestion* question_;
  BatchTracker tracker_;
  std::vector<bool> started_;   // per job: reading began
  std::vector<bool> reported_;  // per job: its outcome was shown
  int questions_at_start_ = 0;
  int jitter_notices_ = 0;
};

}  // namespace vyn::rip
