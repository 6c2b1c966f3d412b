// TMainForm: the demo's one form. It lists the machine's CD drives, shows
// the tracks of the chosen disc with duration and size, loads CDDB data,
// and extracts the checked tracks into WAV files in a destination folder
// through the control's batch queue, with one progress bar for the current
// track and one for the batch. Every component carries its name as its
// object name, so tests and accessibility tools find it.
//
// Home thread: the GUI thread. Owns its widgets and the control (CDR);
// the control goes with the form.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "automation/interfaces.h"
#include "demo/read_error_watch.h"
#include "demo/ripper_host.h"
#include "platform/com/com_ptr.h"

namespace vyn::demo {

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // Creates the control and runs FormCreate; throws ControlError when the
  // control cannot be created (a failing FormCreate is only reported).
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The form's outer size, its frame included.
  static constexpr QSize kOuterSize{470, 492};

  int readSpeed() const { return readSpeed_; }
  int queuedCount() const { return queuedCount_; }

  // The handlers and routines, by their names on the form. A handler that
  // calls the control stops at a failing call, which is reported.
  void FormCreate();
  bool FillDriveList();
  void FillTrackList();
  void cbDevicesChange();
  void cbSpeedChange();
  void cbCDDBClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void QueueCheckedTracks(IDrive& drive);
  void BitBtn4Click();
  void BitBtn5Click();
  void SpeedButton1Click();
  void CDRProgress(int percent_done);
  void CDRExtractionEnd();
  void CDRExtractionError(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateComponents();
  void ConnectHandlers();
  // The item of the Drives collection at the selected row of cbDevices.
  ComPtr<IDrive> CurrentDrive();
  void SetAllChecks(Qt::CheckState state);
  // Sizes the window so that its frame is kOuterSize and centres it, once
  // the window system has told the frame's size.
  void FitOuterSize();

  RipperHost* CDR = nullptr;
  ReadErrorWatch* readErrors_ = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cbDevices = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cbSpeed = nullptr;
  QTreeWidget* lvTracks = nullptr;
  QCheckBox* cbCDDB = nullptr;
  QLineEdit* edFileTemplate = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* edDestPath = nullptr;
  QProgressBar* ProgressTotal = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;

  int readSpeed_ = 0;
  int queuedCount_ = 0;
  QSize frame_margins_{0, 0};
  bool placed_ = false;
};

}  // namespace vyn::demo
