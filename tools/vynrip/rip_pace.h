// How fast a rip goes and how long it has left, worked out from the
// clock's readings and the progress events alone.
//
// The speed is audio seconds read per wall second (a multiple of real
// time), measured over the last few seconds rather than since the start,
// so a slow spin-up or a run of re-reads fades out of the figure once it
// is past. There is no figure until a second has passed and some audio has
// been read, and no time left while the speed is nil or the answer would
// be absurd (ten hours or more).
//
// Home thread: the host's (the display's). Pure arithmetic; the clock is
// only read.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/win/sync/clock.h"

namespace vyn::rip {

// Audio seconds in one CD sector.
inline constexpr double kSectorSeconds = 1.0 / 75;

// The speed of an amount of audio that grows over time, over a window.
class SpeedWindow {
 public:
  static constexpr Clock::Duration kSpan = std::chrono::seconds(5);
  static constexpr Clock::Duration kLeast = std::chrono::seconds(1);

  // Forgets every reading; the next one starts a new measurement.
  void Restart() {
    readings_.clear();
    moved_ = false;
  }
  // `audio` is the audio seconds read since the measurement started.
  void Record(Clock::TimePoint at, double audio);
  // Audio seconds per wall second at `now`; nothing while there is not
  // enough to measure.
  std::optional<double> Speed(Clock::TimePoint now) const;

 private:
  struct Reading {
    Clock::TimePoint at;
    double audio;
  };
  // Oldest first. The front is the newest reading at least kSpan old, or
  // the oldest of all: the base the speed is measured from.
  std::deque<Reading> readings_;
  bool moved_ = false;  // some audio was read since the first reading
};

// Wall time to read `audio_left` seconds of audio at `speed`; nothing
// when it cannot be told.
std::optional<Clock::Duration> TimeLeft(double audio_left, std::optional<double> speed);

// "12.3x", " 2.5x", " 123x"; "--.-x" with no figure. Always 5 characters.
std::string FormatSpeed(std::optional<double> speed);
// "0:42", "12:05", "1:02:05" (whole seconds, rounded up); "-:--" with no
// figure.
std::string FormatTimeLeft(std::optional<Clock::Duration> left);

// The figures of a rip at one moment.
struct PaceFigures {
  std::optional<double> track_speed;
  std::optional<Clock::Duration> track_left;
  std::optional<double> batch_speed;
  std::optional<Clock::Duration> batch_left;
  // How far the batch is by audio, 0..100; nothing when its length is not
  // known.
  std::optional<int> batch_percent;
};

// The pace of the track being read and of the whole batch. The track's
// speed starts afresh with each track and stays as it was once the track
// is read to its end; the batch's runs on across tracks, so the time
// between tracks (finishing a file, setting up the next) counts against
// it. Tracks passed over without being read (a failed set-up) shorten the
// batch's time left without counting as speed.
class RipPace {
 public:
  explicit RipPace(const Clock& clock) : clock_(clock) {}

  // A track of `sectors` starts, with `sectors_before` of the batch's
  // `batch_sectors` already behind it (read, failed or passed over). A
  // length of 0 is not known.
  void TrackStarted(long sectors, long sectors_before, long batch_sectors);
  void Progress(int percent);
  PaceFigures Figures() const;

 private:
  double TrackAudio() const { return static_cast<double>(sectors_) * kSectorSeconds; }
  double TrackRead() const { return TrackAudio() * percent_ / 100; }

  const Clock& clock_;
  long sectors_ = 0;
  long sectors_before_ = 0;
  long batch_sectors_ = 0;
  int percent_ = 0;
  bool track_read_ = false;            // read to its end: its speed is kept
  std::optional<double> track_speed_;  // the speed it was read at
  double read_before_ = 0;             // audio seconds read in the tracks before this one
  bool started_ = false;
  SpeedWindow track_;
  SpeedWindow batch_;
};

}  // namespace vyn::rip
