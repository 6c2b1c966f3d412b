// What a batch of queued tracks has come to, worked out from the control's
// events alone: the control raises no event for the batch itself, so the
// host counts. A job's reading ends with OnExtractionEnd (after
// OnProgress(100) when complete, without it when cancelled); its file is
// finished after that, and a failure to finish it comes as an error after
// the end. So a job is settled only when no error follows its end: when
// the next job starts, when the next job's set-up is seen to begin (its
// overwrite question), or when the run is over. An error while a job is
// read fails that job; an error after a job's end fails that job (its file
// could not be finished) unless the next job's set-up had begun, in which
// case that set-up failed. Jobs never started stay not run.
//
// Home thread: the host's (fed from the event sink). Pure logic.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyn::rip {

// kFinishing: read to its end (or cancelled), its file being finished; it
// becomes done, cancelled or failed when settled.
enum class JobOutcome { kPending, kReading, kFinishing, kDone, kCancelled, kFailed, kNotRun };

class BatchTracker {
 public:
  explicit BatchTracker(int jobs);

  void Started();
  void Progress(int percent);
  void Ended();
  // Returns the job the error belongs to, if any.
  std::optional<int> Failed(const std::string& message);
  // The next job's set-up has begun, so the job before it was finished.
  void NextSetUpBegan();
  void CancelRequested() { cancel_requested_ = true; }

  // The job being read or set up: the first one not yet ended; nothing
  // once every job has ended.
  std::optional<int> current() const;
  bool reading() const { return reading_; }
  int percent() const { return percent_; }
  int done_count() const;
  bool cancel_requested() const { return cancel_requested_; }
  const std::string& error() const { return error_; }
  JobOutcome outcome(int job) const { return outcomes_[static_cast<std::size_t>(job)]; }
  // The outcome is known for good: neither read nor being finished.
  bool settled(int job) const;

  // True when the events received so far mean no further job starts: all
  // ended, or an error or a cancel with no job being read.
  bool Settled() const;
  // Call once the control's run is over: a job being finished is settled,
  // jobs never reached become kNotRun.
  void Close();
  bool AllDone() const { return done_count() == static_cast<int>(outcomes_.size()); }

 private:
  // Settles the job being finished as what its end said.
  void SettleFinishing();

  std::vector<JobOutcome> outcomes_;
  int next_ = 0;  // the first job not yet ended
  bool reading_ = false;
  int percent_ = -1;
  std::optional<int> finishing_;  // the job whose end came last, not yet settled
  JobOutcome finishing_as_ = JobOutcome::kDone;
  bool cancel_requested_ = false;
  std::string error_;  // the first error text of the batch
};

}  // namespace vyn::rip
