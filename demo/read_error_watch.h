// Tells the user which tracks of a batch hold silence where the disc could
// not be read. The control keeps each track's result (unreadable sectors
// included) a moment after its OnExtractionEnd, once the file is finished,
// so the watch looks for each ended track's result until it is there, and
// when the batch is over shows one warning naming every track that lost
// sectors. A rip never ends quietly with holes in its files.
//
// Home thread: the GUI thread, the control's apartment.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "automation/interfaces.h"
#include "platform/com/com_ptr.h"

namespace vyn::demo {

class ReadErrorWatch final : public QObject {
  Q_OBJECT

 public:
  // `warn` shows the finished warning's text.
  ReadErrorWatch(QObject* parent, std::function<void(const QString&)> warn);

  struct QueuedTrack {
    ComPtr<ITrack> track;
    int number = 0;  // as the form shows it
    QString file;
  };
  // A new batch of these tracks, in queue order, starts.
  void BatchStarted(std::vector<QueuedTrack> tracks);
  // The next track of the batch has ended.
  void TrackEnded();
  // The batch ended early in an error: no further track will end.
  void BatchFailed();

  // How long a result may take to appear before the track is given up.
  static constexpr int kResultWaitMs = 10000;
  static constexpr int kPollMs = 50;

 private:
  void Poll();
  bool BatchOver() const;

  std::function<void(const QString&)> warn_;
  QTimer poll_;
  std::vector<QueuedTrack> batch_;
  std::size_t ended_ = 0;
  bool failed_ = false;
  struct Awaited {
    QueuedTrack track;
    QElapsedTimer since;
  };
  std::vector<Awaited> awaited_;
  QStringList lines_;  // one per track that lost sectors
};

}  // namespace vyn::demo
