/*
 * Collects the unreadable sectors of each extracted track and warns about them once per batch.
 * Each TrackEnded pairs the next queued track with a start time and starts the poll timer; Poll
 * asks every awaited track for its stored result, and once none is awaited and the batch has ended
 * or failed, hands all lines to warn_ in one text.
 */
#include "demo/read_error_watch.h"

#include <utility>

namespace vyn::demo {
namespace {

// The unreadable sectors of a stored result, or nothing while the control
// has not stored it yet.
std::optional<std::vector<LONG>> UnreadableSectors(ITrack& track) {
  ComPtr<ITrack> holder(&track);
  // A track without the result interface, or without a stored result yet, gives nothing.
  ComPtr<ITrackResult> result = holder.As<ITrackResult>();
  VARIANT_BOOL has = VARIANT_FALSE;
  if (!result || FAILED(result->get_HasResult(&has)) || !has)
    return std::nullopt;
  LONG count = 0;
  if (FAILED(result->get_UnreadableCount(&count)))
    return std::nullopt;
  std::vector<LONG> sectors;
  // Sectors whose query fails are left out, so the list can be shorter than count.
  for (LONG i = 0; i < count; ++i) {
    LONG lba = 0;
    if (SUCCEEDED(result->UnreadableSector(i, &lba)))
      sectors.push_back(lba);
  }
  return sectors;
}

QString LineFor(const ReadErrorWatch::QueuedTrack& track, const std::vector<LONG>& sectors) {
  QString line = QStringLiteral("Track %1 (%2): ").arg(track.number).arg(track.file);
  // One sector reads "Track 3 (f.wav): sector 1200"; several give the count with the first and
  // last reported sector.
  if (sectors.size() == 1)
    return line + QStringLiteral("sector %1").arg(sectors.front());
  return line + QStringLiteral("%1 sectors between %2 and %3")
                    .arg(sectors.size())
                    .arg(sectors.front())
                    .arg(sectors.back());
}

}  // namespace

ReadErrorWatch::ReadErrorWatch(QObject* parent, std::function<void(const QString&)> warn)
    : QObject(parent), warn_(std::move(warn)) {
  setObjectName(QStringLiteral("ReadErrorWatch"));
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &ReadErrorWatch::Poll);
}

void ReadErrorWatch::BatchStarted(std::vector<QueuedTrack> tracks) {
  batch_ = std::move(tracks);
  ended_ = 0;
  failed_ = false;
  awaited_.clear();
  lines_.clear();
  poll_.stop();
}

void ReadErrorWatch::TrackEnded() {
  // End events beyond the batch's track count are ignored.
  if (ended_ >= batch_.size())
    return;
  // Ends are matched to tracks in queue order: the third end belongs to the third queued track.
  Awaited awaited{batch_[ended_++], {}};
  awaited.since.start();
  awaited_.push_back(std::move(awaited));
  poll_.start();
}

void ReadErrorWatch::BatchFailed() {
  failed_ = true;
  poll_.start();
}

bool ReadErrorWatch::BatchOver() const {
  return failed_ || ended_ == batch_.size();
}

void ReadErrorWatch::Poll() {
  for (auto it = awaited_.begin(); it != awaited_.end();) {
    std::optional<std::vector<LONG>> sectors = UnreadableSectors(*it->track.track);
    // Not stored yet and still within the wait: ask again next tick. Past the wait it is dropped
    // with no line.
    if (!sectors && it->since.elapsed() < kResultWaitMs) {
      ++it;
      continue;
    }
    if (sectors && !sectors->empty())
      lines_.append(LineFor(it->track, *sectors));
    it = awaited_.erase(it);
  }
  if (!awaited_.empty())
    return;
  poll_.stop();
  // While the batch still runs the lines are kept, so all tracks' sectors come in one warning.
  if (!BatchOver() || lines_.isEmpty())
    return;
  const QString text =
      QStringLiteral("Some sectors could not be read; the files hold silence there:\n") +
      lines_.join(QLatin1Char('\n'));
  lines_.clear();
  warn_(text);
}

}  // namespace vyn::demo
