// The handlers and routines of TMainForm: what each click and pick does
// with the control.
#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <iterator>

#include "demo/control_access.h"
#include "demo/exception_reporter.h"
#include "demo/main_form.h"
#include "platform/win/messaging/message_box.h"

namespace vyn::demo {
namespace {

// "m:ss", the seconds zero-padded to two digits.
QString DurationText(LONG seconds) {
  return QString::number(seconds / 60) + QLatin1Char(':') +
         QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Units of 1048576 bytes with two decimals, in the user's notation.
QString SizeText(LONG bytes) {
  QLocale locale = QLocale::system();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<double>(bytes) / 1048576.0, 'f', 2);
}

// The destination and a file name joined by one separator.
QString InFolder(const QString& folder, const QString& name) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
    return folder + name;
  return folder + QLatin1Char('/') + name;
}

void Notice(const char16_t* text) {
  MessageBoxW(nullptr, text, kProgramCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void TMainForm::FormCreate() {
  FillDriveList();
  // From code: no change event, so readSpeed stays 0 until the user picks.
  cbSpeed->setCurrentIndex(0);
}

bool TMainForm::FillDriveList() {
  cbDevices->clear();
  ComPtr<IDrivesCollection> drives = DrivesOf(CDR->control());
  const LONG count = CountOf(*drives);
  if (count == 0)
    return false;
  for (LONG i = 1; i <= count; ++i)
    cbDevices->addItem(NameOf(*ItemOf(*drives, i)));
  // From code: no change event, so the track list stays empty for now.
  cbDevices->setCurrentIndex(0);
  return true;
}

ComPtr<IDrive> TMainForm::CurrentDrive() {
  return ItemOf(*DrivesOf(CDR->control()), cbDevices->currentIndex() + 1);
}

void TMainForm::FillTrackList() {
  lvTracks->clear();
  ComPtr<IDrive> drive = CurrentDrive();
  const bool has_cddb = CountOf(*RecordsOf(*drive)) != 0;
  ComPtr<ITracksCollection> tracks = TracksOf(*drive);
  const LONG count = CountOf(*tracks);
  for (LONG k = 1; k <= count; ++k) {
    ComPtr<ITrack> track = ItemOf(*tracks, k);
    const QString caption = has_cddb ? GenerateFilename(*track, QStringLiteral("%2"))
                                     : QStringLiteral("Track ") + QString::number(k);
    auto* row = new QTreeWidgetItem(
        QStringList{caption, DurationText(DurationOf(*track)), SizeText(SizeOf(*track))});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    row->setTextAlignment(1, Qt::AlignCenter);
    row->setTextAlignment(2, Qt::AlignCenter);
    lvTracks->addTopLevelItem(row);
  }
}

void TMainForm::cbDevicesChange() {
  lvTracks->clear();
  FillTrackList();
  ProgressTotal->setValue(0);
}

void TMainForm::cbSpeedChange() {
  static constexpr int kSpeeds[] = {-1, 32, 16, 8, 4};
  const int row = cbSpeed->currentIndex();
  if (row >= 0 && row < static_cast<int>(std::size(kSpeeds)))
    readSpeed_ = kSpeeds[row];
}

void TMainForm::cbCDDBClick() {
  edFileTemplate->setEnabled(cbCDDB->isChecked());
  if (cbCDDB->isChecked())
    edFileTemplate->setFocus();
}

void TMainForm::BitBtn1Click() {
  ComPtr<IDrive> drive = CurrentDrive();
  Checked([&] { return drive->LoadCDDBData(); });
  FillTrackList();
}

void TMainForm::BitBtn2Click() {
  close();
  QCoreApplication::exit(0);
}

void TMainForm::BitBtn3Click() {
  ComPtr<IDrive> drive = CurrentDrive();
  Checked([&] { return drive->SetReadSpeed(readSpeed_); });
  QueueCheckedTracks(*drive);
}

void TMainForm::QueueCheckedTracks(IDrive& drive) {
  queuedCount_ = 0;
  const bool has_cddb = CountOf(*RecordsOf(drive)) != 0;
  if (cbCDDB->isChecked() && !has_cddb)
    Notice(u"we can't use cddb data unless we load them from internet :-)");
  // A new batch holds only the tracks checked now: the jobs of earlier
  // clicks would run again ahead of them.
  Checked([&] { return CDR->control().ClearQueue(); });
  ComPtr<ITracksCollection> tracks = TracksOf(drive);
  const QString folder = edDestPath->text();
  std::vector<ReadErrorWatch::QueuedTrack> queued;
  for (int i = 0; i < lvTracks->topLevelItemCount(); ++i) {
    if (lvTracks->topLevelItem(i)->checkState(0) == Qt::Checked) {
      ComPtr<ITrack> track = ItemOf(*tracks, i + 1);
      // Named after the row's own track number, as its caption shows it.
      const QString name = has_cddb
                               ? InFolder(folder, GenerateFilename(*track, edFileTemplate->text()))
                               : InFolder(folder, QStringLiteral("Track %1.wav").arg(i + 1));
      const Bstr given = ToBstr(name);
      Checked([&] { return track->QueueExtractToWav(given.Get()); });
      queued.push_back({track, i + 1, name});
      ++queuedCount_;
    }
    // A position beyond the new maximum stays at the maximum. Qt draws a
    // range of 0..0 as a busy indicator, so nothing queued leaves the range.
    if (queuedCount_ > 0) {
      const int position = std::min(ProgressTotal->value(), queuedCount_);
      ProgressTotal->setMaximum(queuedCount_);
      ProgressTotal->setValue(std::max(position, 0));
    }
  }
  Checked([&] { return CDR->control().RunQueue(); });
  // Only a batch that runs: a refused one leaves the running batch's watch.
  // The run's events wait in the queue until this handler returns.
  readErrors_->BatchStarted(std::move(queued));
}

void TMainForm::SetAllChecks(Qt::CheckState state) {
  lvTracks->setFocus();
  for (int i = 0; i < lvTracks->topLevelItemCount(); ++i)
    lvTracks->topLevelItem(i)->setCheckState(0, state);
}

void TMainForm::BitBtn4Click() {
  SetAllChecks(Qt::Checked);
}

void TMainForm::BitBtn5Click() {
  SetAllChecks(Qt::Unchecked);
}

void TMainForm::SpeedButton1Click() {
  ComPtr<IDrive> drive = CurrentDrive();
  Checked([&] { return drive->Eject(); });
}

void TMainForm::CDRProgress(int percent_done) {
  {
    // Input and painting go on; the control's later events wait their turn.
    QueuePump::Pause pause(CDR->pump());
    QApplication::processEvents();
  }
  ProgressBar1->setValue(percent_done);
}

void TMainForm::CDRExtractionEnd() {
  readErrors_->TrackEnded();
  ProgressTotal->setValue(std::min(ProgressTotal->value() + 1, ProgressTotal->maximum()));
}

void TMainForm::CDRExtractionError(const QString& message) {
  readErrors_->BatchFailed();
  ReportFailure(message.toStdString());
}

}  // namespace vyn::demo
