// The speed and time left of a rip, driven by a clock that moves only
// when the test says.
#include "tools/vynrip/rip_pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/manual_clock.h"

namespace vyn::rip {
namespace {

using std::chrono::duration;
using std::chrono::duration_cast;

Clock::TimePoint At(double seconds) {
  return duration_cast<Clock::TimePoint>(duration<double>(seconds));
}

// A speed measured too early, from nothing, or since the start instead of
// over the recent window shows a wrong figure.
TEST(SpeedWindowTest, MeasuresOverTheRecentWindowOnlyOnceThereIsEnough) {
  struct Reading {
    double at;  // seconds
    double audio;
  };
  const struct {
    const char* name;
    std::vector<Reading> readings;
    double now;
    std::optional<double> speed;
  } kCases[] = {
      {"no readings", {}, 5, std::nullopt},
      {"less than a second measured", {{0, 0}, {0.5, 5}, {0.9, 9}}, 0.9, std::nullopt},
      {"a second, but nothing read yet (spin-up)", {{0, 0}, {1, 0}, {2, 0}}, 2, std::nullopt},
      {"steady 10x", {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}, {8, 80}}, 8, 10.0},
      {"a stall shorter than the window lowers the figure",
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}},
       6,
       (40.0 - 10) / 5},
      {"a stall as long as the window brings it to nothing",
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}},
       9,
       0.0},
      {"an old slow start is forgotten",
       {{0, 0}, {5, 5}, {10, 10}, {15, 110}, {16, 130}, {18, 170}, {20, 210}},
       20,
       20.0},
      {"after a long stall, the new readings count from its start",
       {{0, 0}, {1, 10}, {30, 10}, {31, 30}},
       31,
       20.0 / 30},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SpeedWindow window;
    for (const Reading& reading : c.readings)
      window.Record(At(reading.at), reading.audio);
    std::optional<double> speed = window.Speed(At(c.now));
    ASSERT_EQ(speed.has_value(), c.speed.has_value());
    if (speed) {
      EXPECT_NEAR(*speed, *c.speed, 1e-9);
    }
  }
}

// A figure that overflows its columns tears the bars; one shown when it
// cannot be told misleads.
TEST(RipPaceFormatTest, FiguresKeepTheirWidthAndSayWhenNothingIsKnown) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    std::optional<double> speed;
    const char* text;
  } kSpeeds[] = {
      {std::nullopt, "--.-x"}, {0.0, " 0.0x"},   {2.5, " 2.5x"}, {12.34, "12.3x"},
      {99.96, " 100x"},        {123.4, " 123x"}, {1e9, "9999x"}, {kNaN, "--.-x"},
      {kInfinity, "--.-x"},    {-1.0, "--.-x"},
  };
  for (const auto& c : kSpeeds) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSpeed(c.speed), c.text);
  }

  const struct {
    std::optional<double> seconds;
    const char* text;
  } kTimes[] = {
      {std::nullopt, "-:--"}, {0, "0:00"},         {41.2, "0:42"},    {59.5, "1:00"},
      {725, "12:05"},         {3599.5, "1:00:00"}, {3725, "1:02:05"}, {-3, "-:--"},
  };
  for (const auto& c : kTimes) {
    SCOPED_TRACE(c.text);
    std::optional<Clock::Duration> left;
    if (c.seconds)
      left = duration_cast<Clock::Duration>(duration<double>(*c.seconds));
    EXPECT_EQ(FormatTimeLeft(left), c.text);
  }

  const struct {
    double audio_left;
    std::optional<double> speed;
    std::optional<double> seconds;
  } kLeft[] = {
      {100, 10.0, 10.0},         {100, std::nullopt, std::nullopt}, {100, 0.0, std::nullopt},
      {100, kNaN, std::nullopt}, {100, 0.001, std::nullopt},        {-5, 10.0, 0.0},
  };
  for (const auto& c : kLeft) {
    SCOPED_TRACE(c.audio_left);
    std::optional<Clock::Duration> left = TimeLeft(c.audio_left, c.speed);
    ASSERT_EQ(left.has_value(), c.seconds.has_value());
    if (left) {
      EXPECT_NEAR(duration<double>(*left).count(), *c.seconds, 1e-6);
    }
  }
}

// A batch of three tracks (10 s, 20 s and 10 s of audio) read at 10x,
// then stalled, then the third started once the second failed half-way.
// The batch's time left must cover the tracks still to come; the track's
// speed must start afresh with each track and stay once it is read; the
// gap between tracks counts
// against the batch's speed; a track passed over is no speed.
TEST(RipPaceTest, TrackAndBatchFiguresFollowTheBatch) {
  enum Event { kStart, kProgress, kLook };
  const struct {
    double at;
    Event event;
    int value;          // kStart: the track's index; kProgress: the percent
    const char* track;  // speed and time left
    const char* batch;
    int batch_percent;
  } kSteps[] = {
      {0, kStart, 0, "--.-x -:--", "--.-x -:--", 0},
      {0.5, kProgress, 50, "--.-x -:--", "--.-x -:--", 12},
      {1, kProgress, 100, "10.0x 0:00", "10.0x 0:03", 25},
      // Read to its end, the track keeps its speed while its file is
      // finished; the batch's falls.
      {1.3, kLook, 0, "10.0x 0:00", " 7.7x 0:04", 25},
      // 10 s read in 1.5 s: the gap counts against the batch.
      {1.5, kStart, 1, "--.-x -:--", " 6.7x 0:05", 25},
      {2.5, kProgress, 50, "10.0x 0:01", " 8.0x 0:03", 50},
      // Stalled: the figures fall as the stall lasts.
      {5.5, kLook, 0, " 2.5x 0:04", " 3.0x 0:07", 50},
      {12.5, kLook, 0, " 0.0x -:--", " 0.0x -:--", 50},
      // The second track failed; the third starts. Its 10 s are all that
      // is left, and the 10 s passed over do not count as read.
      {13, kStart, 2, "--.-x -:--", " 0.0x -:--", 75},
      {14, kProgress, 50, " 5.0x 0:01", " 0.4x 0:12", 87},
  };
  const long kSectors[] = {750, 1500, 750};
  const long kBefore[] = {0, 750, 2250};
  ManualClock clock;
  RipPace pace(clock);
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.at);
    clock.AdvanceTo(duration_cast<Clock::Duration>(duration<double>(step.at)));
    if (step.event == kStart)
      pace.TrackStarted(kSectors[step.value], kBefore[step.value], 3000);
    else if (step.event == kProgress)
      pace.Progress(step.value);
    PaceFigures figures = pace.Figures();
    EXPECT_EQ(FormatSpeed(figures.track_speed) + " " + FormatTimeLeft(figures.track_left),
              step.track);
    EXPECT_EQ(FormatSpeed(figures.batch_speed) + " " + FormatTimeLeft(figures.batch_left),
              step.batch);
    EXPECT_EQ(figures.batch_percent, step.batch_percent);
  }
}

// Lengths the control did not give must leave the figures blank, never
// divide by nothing.
TEST(RipPaceTest, UnknownLengthsGiveNoFigures) {
  ManualClock clock;
  RipPace pace(clock);
  EXPECT_FALSE(pace.Figures().track_speed);
  pace.TrackStarted(0, 0, 0);
  clock.Advance(std::chrono::seconds(2));
  pace.Progress(50);
  clock.Advance(std::chrono::seconds(2));
  PaceFigures figures = pace.Figures();
  EXPECT_FALSE(figures.track_speed);
  EXPECT_FALSE(figures.track_left);
  EXPECT_FALSE(figures.batch_speed);
  EXPECT_FALSE(figures.batch_left);
  EXPECT_FALSE(figures.batch_percent);
}

}  // namespace
}  // namespace vyn::rip
