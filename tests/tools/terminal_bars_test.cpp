// The bars as a terminal gets them: what they say, and that a line never
// reaches the terminal's last column, where it would wrap and leave the
// next redraw erasing the wrong lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/manual_clock.h"
#include "tools/vynrip/progress_display.h"

namespace vyn::rip {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr char kClearLine[] = "\r\033[K";
constexpr char kLineUp[] = "\033[1A";

// What the bars wrote, kept in a temporary file.
class Capture {
 public:
  Capture() : file_(std::tmpfile(), &std::fclose) {}
  std::FILE* get() const { return file_.get(); }
  std::string Text() const {
    std::fflush(file_.get());
    std::string text;
    std::rewind(file_.get());
    for (int c; (c = std::fgetc(file_.get())) != EOF;)
      text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}

// Every line the terminal was given, the bars' redraws each cut apart.
std::vector<std::string> Lines(std::string text) {
  ReplaceAll(text, kClearLine, "\n");
  ReplaceAll(text, kLineUp, "\n");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// The two bar lines as they stand after the last redraw.
std::string LastDrawn(const std::string& text) {
  return text.substr(text.rfind(kClearLine) + sizeof kClearLine - 1);
}

// Two tracks of 10 s each, the first read at 5x; the clock moves only
// here.
class TerminalBarsTest : public testing::Test {
 protected:
  static TrackLabel Track(int position) {
    TrackLabel label;
    label.number = position;
    label.position = position;
    label.count = 2;
    label.file = "/music/Track 0" + std::to_string(position) + ".wav";
    label.sectors = 750;
    label.sectors_before = 750 * (position - 1);
    label.batch_sectors = 1500;
    return label;
  }
  // Half of the first track, in a second.
  void RipHalfOfTheFirst(ProgressDisplay& bars) {
    bars.TrackStarted(Track(1));
    for (int percent = 10; percent <= 50; percent += 10) {
      clock_.Advance(milliseconds(200));
      bars.TrackProgress(Track(1), percent);
    }
  }

  ManualClock clock_;
  Capture out_;
};

// Widths from roomy to too narrow for anything but the labels: the
// figures go as the room shrinks, but no line ever reaches the last
// column.
TEST_F(TerminalBarsTest, EveryLineFitsTheTerminalAndTheFiguresGoAsTheRoomShrinks) {
  const struct {
    int columns;
    bool speed;
    bool time_left;
  } kCases[] = {
      {120, true, true}, {80, true, true},   {60, true, true},
      {50, false, true}, {40, false, false}, {12, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.columns);
    Capture out;
    auto bars = MakeTerminalBars(out.get(), c.columns, clock_);
    RipHalfOfTheFirst(*bars);
    bars->Notice("jitter: track 1: a chunk could not be aligned with the one before");
    clock_.Advance(seconds(1));
    bars->TrackProgress(Track(1), 100);
    bars->TrackFinished(Track(1), JobOutcome::kDone, 1);
    bars->TrackStarted(Track(2));
    bars->Close();
    const std::string text = out.Text();
    for (const std::string& line : Lines(text)) {
      // Notices and finished tracks scroll above the bars and may wrap.
      if (line.rfind("Track 01 done", 0) == 0 || line.rfind("jitter:", 0) == 0)
        continue;
      EXPECT_LT(line.size(), static_cast<std::size_t>(c.columns)) << line;
    }
    const std::string last = LastDrawn(text);
    EXPECT_EQ(last.find("Track 02"), 0u) << last;
    EXPECT_NE(last.find("\nBatch 1"), std::string::npos) << last;
    EXPECT_EQ(last.find("--.-x") != std::string::npos, c.speed) << last;
    EXPECT_EQ(last.find(" left") != std::string::npos, c.time_left) << last;
  }
}

// The figures the user reads: speed and time left for the track and the
// batch, the batch's bar by audio, both bars in the same column.
TEST_F(TerminalBarsTest, DrawsSpeedAndTimeLeftForTheTrackAndTheBatch) {
  auto bars = MakeTerminalBars(out_.get(), 80, clock_);
  RipHalfOfTheFirst(*bars);
  EXPECT_EQ(LastDrawn(out_.Text()),
            "Track 01 (1/2)    [################-----------------]  50%   5.0x     0:01 left\n"
            "Batch 0 of 2 done [########-------------------------]  25%   5.0x     0:03 left");
}

// A stall brings no events; the figures must still fall while it lasts,
// and a refresh soon after a redraw draws nothing new.
TEST_F(TerminalBarsTest, ARefreshDuringAStallShowsTheSpeedFalling) {
  auto bars = MakeTerminalBars(out_.get(), 80, clock_);
  RipHalfOfTheFirst(*bars);
  const std::string before = out_.Text();
  clock_.Advance(milliseconds(100));
  bars->Refresh();
  EXPECT_EQ(out_.Text(), before);
  clock_.Advance(seconds(10));
  bars->Refresh();
  const std::string last = LastDrawn(out_.Text());
  EXPECT_NE(last.find(" 0.0x     -:-- left\n"), std::string::npos) << last;
  EXPECT_NE(last.find("  50%"), std::string::npos) << last;
}

}  // namespace
}  // namespace vyn::rip
