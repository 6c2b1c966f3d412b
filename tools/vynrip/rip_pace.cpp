/*
 * Turns extraction progress events into speed, time-left and batch-percent figures. RipPace
 * converts a track's percent into audio seconds from its sector count. It feeds two SpeedWindows:
 * one restarted for each track, and one running across the batch on the audio read so far.
 * TrackStarted must come first; Progress before it is ignored, and Figures returns empty figures
 * until then. The format helpers render the results as fixed-shape text.
 */
#include "tools/vynrip/rip_pace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vyn::rip {
namespace {

using Seconds = std::chrono::duration<double>;

// A time left this long means the rip has all but stopped.
constexpr double kLongestTimeLeft = 10 * 3600;
// The widest figure the speed's five columns hold.
constexpr double kFastestShown = 9999;

}  // namespace

void SpeedWindow::Record(Clock::TimePoint at, double audio) {
  if (readings_.empty()) {
    readings_.push_back({at, audio});
    return;
  }
  // moved_ becomes true only once audio rises above the first reading's.
  moved_ = moved_ || audio > readings_.front().audio;
  readings_.push_back({at, audio});
  // Drops the front while the second reading is at least kSpan old. This keeps the newest such
  // reading as the base and never empties the deque.
  while (readings_.size() >= 2 && readings_[1].at <= at - kSpan)
    readings_.pop_front();
}

std::optional<double> SpeedWindow::Speed(Clock::TimePoint now) const {
  if (readings_.empty() || !moved_)
    return std::nullopt;
  // Measured from the newest reading that is a whole window old, so a
  // stall since the last reading lowers the figure as it lasts.
  const Reading* base = &readings_.front();
  for (const Reading& reading : readings_) {
    if (reading.at > now - kSpan)
      break;
    base = &reading;
  }
  const Clock::Duration span = now - base->at;
  // Spans under a second give nothing. With readings at 0 s and 0.5 s and now at 0.8 s, the span
  // is 0.8 s, too short.
  if (span < kLeast)
    return std::nullopt;
  // With a base of 0 audio at 0 s, a newest reading of 20 and now at 5 s, the speed is 4.0.
  return (readings_.back().audio - base->audio) / Seconds(span).count();
}

std::optional<Clock::Duration> TimeLeft(double audio_left, std::optional<double> speed) {
  // !(x > 0) also rejects NaN.
  if (!speed || !(*speed > 0))
    return std::nullopt;
  const double seconds = std::max(audio_left, 0.0) / *speed;
  if (!(seconds < kLongestTimeLeft))
    return std::nullopt;
  return std::chrono::duration_cast<Clock::Duration>(Seconds(seconds));
}

std::string FormatSpeed(std::optional<double> speed) {
  if (!speed || !(*speed >= 0) || !std::isfinite(*speed))
    return "--.-x";
  char text[16];
  // The 99.95 cut-off keeps 99.96 from rounding to the six-character "100.0x". Faster speeds print
  // without decimals and are capped at 9999.
  if (*speed < 99.95)
    std::snprintf(text, sizeof text, "%4.1fx", *speed);
  else
    std::snprintf(text, sizeof text, "%4.0fx", std::min(*speed, kFastestShown));
  return text;
}

std::string FormatTimeLeft(std::optional<Clock::Duration> left) {
  if (!left || left->count() < 0)
    return "-:--";
  // Rounds up to whole seconds, so 41.2 s becomes 42 s and prints "0:42".
  const auto whole = std::chrono::ceil<std::chrono::seconds>(*left).count();
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const long long seconds = whole % 60;
  char text[32];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
  return text;
}

void RipPace::TrackStarted(long sectors, long sectors_before, long batch_sectors) {
  const Clock::TimePoint now = clock_.Now();
  // The previous track's audio at its last percent is added, so a track abandoned at 60% adds 60%
  // of its audio.
  if (started_)
    read_before_ += TrackRead();
  started_ = true;
  sectors_ = std::max(sectors, 0L);
  sectors_before_ = std::max(sectors_before, 0L);
  batch_sectors_ = std::max(batch_sectors, 0L);
  percent_ = 0;
  track_read_ = false;
  track_speed_.reset();
  track_.Restart();
  track_.Record(now, 0);
  // The batch window is not restarted; it records the running total so far.
  batch_.Record(now, read_before_);
}

void RipPace::Progress(int percent) {
  if (!started_)
    return;
  // A track's progress never goes back; an event out of order is ignored.
  percent_ = std::max(percent_, std::clamp(percent, 0, 100));
  const Clock::TimePoint now = clock_.Now();
  track_.Record(now, TrackRead());
  batch_.Record(now, read_before_ + TrackRead());
  if (percent_ == 100 && !track_read_) {
    track_read_ = true;
    // The speed is taken once, the first time the track reaches 100, and kept from then on.
    track_speed_ = track_.Speed(now);
  }
}

PaceFigures RipPace::Figures() const {
  PaceFigures figures;
  if (!started_)
    return figures;
  const Clock::TimePoint now = clock_.Now();
  figures.track_speed = track_read_ ? track_speed_ : track_.Speed(now);
  figures.track_left = TimeLeft(TrackAudio() - TrackRead(), figures.track_speed);
  if (batch_sectors_ > 0) {
    const double total = static_cast<double>(batch_sectors_) * kSectorSeconds;
    // passed counts every earlier sector, including failed or passed-over ones, while the batch
    // speed uses only audio actually read. With 7500 batch sectors (100 s), 3750 before (50 s) and
    // 10 s read, the percent is 60.
    const double passed = static_cast<double>(sectors_before_) * kSectorSeconds + TrackRead();
    figures.batch_speed = batch_.Speed(now);
    figures.batch_left = TimeLeft(total - passed, figures.batch_speed);
    figures.batch_percent = std::clamp(static_cast<int>(passed * 100 / total), 0, 100);
  }
  return figures;
}

}  // namespace vyn::rip
