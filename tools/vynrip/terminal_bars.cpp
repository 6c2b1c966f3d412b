// The display for a terminal: two bars, the track's and the batch's,
// redrawn in place, each with its percentage, speed and time left;
// finished tracks and notices scroll above them. The bars never reach the
// terminal's last column, so a line never wraps and the redraw always
// finds the two lines it drew: where the room runs short the bars narrow,
// then the speed goes, then the time left, and a bar below its least
// width is drawn as narrow as the room allows.
#include <algorithm>

#include "tools/vynrip/progress_display.h"
#include "tools/vynrip/rip_pace.h"

namespace vyn::rip {
namespace {

constexpr int kMaxBarWidth = 40;
constexpr int kMinBarWidth = 10;
constexpr char kClearLine[] = "\r\033[K";
constexpr char kLineUp[] = "\033[1A";
// How often the figures are redrawn while no event comes (a stall).
constexpr Clock::Duration kRefreshEvery = std::chrono::milliseconds(500);

// What goes beside the bars, from the fullest to the barest.
enum class Figures { kSpeedAndTimeLeft, kTimeLeft, kPercentOnly };

// The columns each part of a line takes besides its label and bar.
constexpr int kPercentColumns = 5;    // " 100%"
constexpr int kSpeedColumns = 7;      // "  12.3x"
constexpr int kTimeColumns = 7;       // "1:02:05"
constexpr int kTimeLeftColumns = 14;  // "  1:02:05 left"
constexpr int kBarFrameColumns = 3;   // " [" and "]"

int FiguresColumns(Figures figures) {
  switch (figures) {
    case Figures::kSpeedAndTimeLeft:
      return kPercentColumns + kSpeedColumns + kTimeLeftColumns;
    case Figures::kTimeLeft:
      return kPercentColumns + kTimeLeftColumns;
    case Figures::kPercentOnly:
      break;
  }
  return kPercentColumns;
}

std::string Bar(int width, int percent) {
  int filled = width * std::clamp(percent, 0, 100) / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '-') + "]";
}

// `text` right-aligned in `width` columns.
std::string Padded(std::string text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() < columns)
    text.insert(0, columns - text.size(), ' ');
  return text;
}

class TerminalBars final : public ProgressDisplay {
 public:
  TerminalBars(std::FILE* out, int columns, const Clock& clock)
      : out_(out), limit_(std::max(columns - 1, 0)), clock_(clock), pace_(clock) {}

  void TrackStarted(const TrackLabel& track) override {
    track_ = track;
    percent_ = 0;
    pace_.TrackStarted(track.sectors, track.sectors_before, track.batch_sectors);
    Redraw();
  }
  void TrackProgress(const TrackLabel& track, int percent) override {
    track_ = track;
    percent_ = percent;
    pace_.Progress(percent);
    Redraw();
  }
  void TrackFinished(const TrackLabel& track, JobOutcome outcome, int done) override {
    done_ = done;
    Erase();
    std::fprintf(out_, "Track %02d %s: %s\n", track.number, OutcomeWord(outcome),
                 track.file.c_str());
    if (outcome == JobOutcome::kDone && track.position == track_.position) {
      percent_ = 100;
      pace_.Progress(100);
    }
    track_ = track;
    Redraw();
  }
  void Notice(const std::string& line) override {
    Erase();
    std::fprintf(out_, "%s\n", line.c_str());
    Redraw();
  }
  void Refresh() override {
    if (drawn_ && clock_.Now() - drawn_at_ >= kRefreshEvery)
      Redraw();
  }
  void Close() override {
    if (drawn_)
      std::fputc('\n', out_);
    drawn_ = false;
    std::fflush(out_);
  }

 private:
  // Clears the two bar lines and leaves the cursor where they started.
  void Erase() {
    if (drawn_)
      std::fprintf(out_, "%s%s%s", kClearLine, kLineUp, kClearLine);
    drawn_ = false;
  }

  void Redraw() {
    Erase();
    const PaceFigures pace = pace_.Figures();
    const int batch_percent =
        pace.batch_percent.value_or(track_.count ? done_ * 100 / track_.count : 0);
    char text[64];
    std::snprintf(text, sizeof text, "Track %02d (%d/%d)", track_.number, track_.position,
                  track_.count);
    std::string track_label = text;
    std::snprintf(text, sizeof text, "Batch %d of %d done", done_, track_.count);
    std::string batch_label = text;
    // Both bars start in the same column.
    const std::size_t label_width = std::max(track_label.size(), batch_label.size());
    track_label.resize(label_width, ' ');
    batch_label.resize(label_width, ' ');

    // The fullest set of figures that leaves a bar of its least width.
    const int fixed = static_cast<int>(label_width) + kBarFrameColumns;
    Figures figures = Figures::kPercentOnly;
    for (Figures candidate : {Figures::kSpeedAndTimeLeft, Figures::kTimeLeft}) {
      if (limit_ - fixed - FiguresColumns(candidate) >= kMinBarWidth) {
        figures = candidate;
        break;
      }
    }
    const int bar_width = std::clamp(limit_ - fixed - FiguresColumns(figures), 0, kMaxBarWidth);

    std::string top =
        Line(track_label, bar_width, percent_, figures, pace.track_speed, pace.track_left);
    std::string bottom =
        Line(batch_label, bar_width, batch_percent, figures, pace.batch_speed, pace.batch_left);
    std::fprintf(out_, "%s\n%s", top.c_str(), bottom.c_str());
    std::fflush(out_);
    drawn_ = true;
    drawn_at_ = clock_.Now();
  }

  std::string Line(const std::string& label,
                   int bar_width,
                   int percent,
                   Figures figures,
                   std::optional<double> speed,
                   std::optional<Clock::Duration> left) const {
    std::string line = label;
    if (bar_width > 0)
      line += " " + Bar(bar_width, percent);
    line += Padded(std::to_string(std::clamp(percent, 0, 100)) + "%", kPercentColumns);
    if (figures == Figures::kSpeedAndTimeLeft)
      line += "  " + FormatSpeed(speed);
    if (figures != Figures::kPercentOnly)
      line += "  " + Padded(FormatTimeLeft(left), kTimeColumns) + " left";
    // Only a terminal too narrow for even the label gets here.
    if (line.size() > static_cast<std::size_t>(limit_))
      line.resize(static_cast<std::size_t>(limit_));
    return line;
  }

  std::FILE* out_;
  const int limit_;  // the widest a line may be
  const Clock& clock_;
  RipPace pace_;
  TrackLabel track_;
  int percent_ = 0;
  int done_ = 0;
  bool drawn_ = false;
  Clock::TimePoint drawn_at_{};
};

}  // namespace

std::unique_ptr<ProgressDisplay> MakeTerminalBars(std::FILE* out, int columns, const Clock& clock) {
  return std::make_unique<TerminalBars>(out, columns, clock);
}

}  // namespace vyn::rip
