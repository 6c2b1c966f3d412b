#include "tools/vynrip/batch_tracker.h"

#include <algorithm>

namespace vyn::rip {

BatchTracker::BatchTracker(int jobs)
    : outcomes_(static_cast<std::size_t>(std::max(jobs, 0)), JobOutcome::kPending) {}

std::optional<int> BatchTracker::current() const {
  if (next_ >= static_cast<int>(outcomes_.size()))
    return std::nullopt;
  return next_;
}

void BatchTracker::SettleFinishing() {
  if (!finishing_)
    return;
  outcomes_[static_cast<std::size_t>(*finishing_)] = finishing_as_;
  finishing_.reset();
}

void BatchTracker::Started() {
  // The job before this one was finished without an error.
  SettleFinishing();
  if (!current())
    return;
  reading_ = true;
  percent_ = -1;
  outcomes_[static_cast<std::size_t>(next_)] = JobOutcome::kReading;
}

void BatchTracker::Progress(int percent) {
  if (reading_)
    percent_ = std::clamp(percent, 0, 100);
}

void BatchTracker::Ended() {
  if (!reading_ || !current())
    return;
  JobOutcome& outcome = outcomes_[static_cast<std::size_t>(next_)];
  // An error while reading was recorded already and stays.
  if (outcome == JobOutcome::kFailed)
    finishing_as_ = JobOutcome::kFailed;
  else
    finishing_as_ = percent_ == 100 ? JobOutcome::kDone : JobOutcome::kCancelled;
  outcome = JobOutcome::kFinishing;
  finishing_ = next_;
  reading_ = false;
  ++next_;
}

std::optional<int> BatchTracker::Failed(const std::string& message) {
  if (error_.empty())
    error_ = message.empty() ? "unknown error" : message;
  if (reading_) {
    outcomes_[static_cast<std::size_t>(next_)] = JobOutcome::kFailed;
    return next_;
  }
  // After a job's end and before anything else: its file could not be
  // finished.
  if (finishing_) {
    int job = *finishing_;
    finishing_as_ = JobOutcome::kFailed;
    SettleFinishing();
    return job;
  }
  // Outside a job: the next job's set-up failed.
  if (current()) {
    outcomes_[static_cast<std::size_t>(next_)] = JobOutcome::kFailed;
    return next_++;
  }
  return std::nullopt;
}

void BatchTracker::NextSetUpBegan() {
  SettleFinishing();
}

int BatchTracker::done_count() const {
  return static_cast<int>(std::count(outcomes_.begin(), outcomes_.end(), JobOutcome::kDone));
}

bool BatchTracker::settled(int job) const {
  switch (outcome(job)) {
    case JobOutcome::kDone:
    case JobOutcome::kCancelled:
    case JobOutcome::kNotRun:
      return true;
    case JobOutcome::kFailed:
      // A job failed while it is read is settled when its reading ends.
      return !(reading_ && next_ == job);
    case JobOutcome::kPending:
    case JobOutcome::kReading:
    case JobOutcome::kFinishing:
      break;
  }
  return false;
}

bool BatchTracker::Settled() const {
  if (reading_)
    return false;
  return !current() || !error_.empty() || cancel_requested_;
}

void BatchTracker::Close() {
  SettleFinishing();
  for (JobOutcome& outcome : outcomes_) {
    if (outcome == JobOutcome::kPending)
      outcome = JobOutcome::kNotRun;
    else if (outcome == JobOutcome::kReading)
      outcome = JobOutcome::kCancelled;
  }
  reading_ = false;
}

}  // namespace vyn::rip
