/*
 * Builds the form's widgets at fixed design positions, connects each user and control event to its
 * handler through the exception reporter, and keeps the window's outer frame at kOuterSize.
 * Widgets get the form or a group box as parent, so they go with the form. The progress bars are
 * laid along the bottom edge on every resize; once shown, the frame margins are measured and taken
 * off the client size, and the window is centred.
 */
#include "demo/main_form.h"

#include <QHeaderView>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>

#include "demo/exception_reporter.h"
#include "platform/win/messaging/message_box.h"

namespace vyn::demo {
namespace {

// Height of each progress bar in pixels; resizeEvent stacks the two bars by this much from the
// bottom.
constexpr int kProgressHeight = 17;

template <class Widget, class... Args>
Widget* Make(QWidget* parent, const char* name, QRect place, Args&&... args) {
  // Extra arguments come before the parent, as in QLabel(text, parent).
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(place);
  return widget;
}

// A label as wide as its text, as an auto-sized label is.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text) {
  // Placed at 1x1, then widened to the text's size hint at a height of 13 pixels.
  auto* label = Make<QLabel>(parent, name, QRect(at, QSize(1, 1)), text);
  label->resize(label->sizeHint().width(), 13);
  return label;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Tarnwell Control - Demo Sample"));
  // The design's font, or the narrow sans-serif faces that take its place.
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
       QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);  // 8 points at 96 dpi
  setFont(font);
  // Until the frame is known the client takes the whole outer size; FitOuterSize takes the margins
  // off later.
  resize(kOuterSize);
  // Made before the control, so it lets its tracks go before the control
  // goes (children are deleted in the order they came).
  readErrors_ = new ReadErrorWatch(this, [](const QString& text) {
    MessageBoxW(nullptr, text.toStdU16String().c_str(), kProgramCaption, MB_OK | MB_ICONWARNING);
  });
  CDR = new RipperHost(this);
  CreateComponents();
  // Connected only after CreateComponents, since every widget connected must already exist.
  ConnectHandlers();
  // A failure here is reported like any handler's; the form still opens.
  Reported([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateComponents() {
  Label1 = MakeLabel(this, "Label1", {8, 16}, QStringLiteral("Select CD devices : "));
  cbDevices = Make<QComboBox>(this, "cbDevices", {112, 13, 225, 21});

  GroupBox1 =
      Make<QGroupBox>(this, "GroupBox1", {8, 48, 449, 225}, QStringLiteral("Audio Track(s)"));
  Label2 = MakeLabel(this, "Label2", {8, 288}, QStringLiteral("Speed :"));
  cbSpeed = Make<QComboBox>(this, "cbSpeed", {50, 285, 87, 21});
  // Row order matters: cbSpeedChange maps the row to a read speed, row 0 being Maximum.
  cbSpeed->addItems({QStringLiteral("Maximum"), QStringLiteral("x32"), QStringLiteral("x16"),
                     QStringLiteral("x8"), QStringLiteral("x4")});
  cbSpeed->setToolTip(QStringLiteral("Extraction Speed"));

  lvTracks = Make<QTreeWidget>(GroupBox1, "lvTracks", {5, 16, 436, 201});
  lvTracks->setColumnCount(3);
  lvTracks->setHeaderLabels(
      {QStringLiteral("Track"), QStringLiteral("Duration"), QStringLiteral("Size")});
  lvTracks->setColumnWidth(0, 235);
  lvTracks->setColumnWidth(1, 80);
  lvTracks->setColumnWidth(2, 100);
  lvTracks->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  lvTracks->headerItem()->setTextAlignment(2, Qt::AlignCenter);
  // An unsortable, fixed header keeps rows in track order, which extraction relies on when it maps
  // row i to track i+1.
  lvTracks->header()->setSectionsClickable(false);
  lvTracks->header()->setSectionsMovable(false);
  lvTracks->header()->setStretchLastSection(false);
  lvTracks->setRootIsDecorated(false);
  lvTracks->setItemsExpandable(false);
  lvTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvTracks->setFrameShape(QFrame::NoFrame);

  cbCDDB = Make<QCheckBox>(this, "cbCDDB", {144, 288, 137, 17},
                           QStringLiteral("Use CDDB data format :"));
  edFileTemplate =
      Make<QLineEdit>(this, "edFileTemplate", {288, 286, 97, 21}, QStringLiteral("(%6) %1 -- %2"));
  // Enabled only while cbCDDB is checked, by cbCDDBClick.
  edFileTemplate->setEnabled(false);
  BitBtn1 = Make<QPushButton>(this, "BitBtn1", {352, 11, 97, 25}, QStringLiteral("Load CDDB data"));
  BitBtn2 = Make<QPushButton>(this, "BitBtn2", {8, 384, 75, 25}, QStringLiteral("Quit"));
  BitBtn3 =
      Make<QPushButton>(this, "BitBtn3", {336, 384, 97, 25}, QStringLiteral("Extract Track(s)"));
  BitBtn4 = Make<QPushButton>(this, "BitBtn4", {128, 384, 75, 25}, QStringLiteral("Select All"));
  BitBtn5 = Make<QPushButton>(this, "BitBtn5", {216, 384, 75, 25}, QStringLiteral("Unselect all"));

  GroupBox2 =
      Make<QGroupBox>(this, "GroupBox2", {8, 320, 449, 49}, QStringLiteral(" Select Destination "));
  Label3 = MakeLabel(GroupBox2, "Label3", {8, 20}, QStringLiteral("Dest path : "));
  // The user's Music folder: no drive letter means anything here.
  edDestPath = Make<QLineEdit>(GroupBox2, "edDestPath", {72, 16, 369, 21},
                               QStandardPaths::writableLocation(QStandardPaths::MusicLocation));

  ProgressTotal = Make<QProgressBar>(this, "ProgressTotal", {0, 0, 462, kProgressHeight});
  ProgressBar1 = Make<QProgressBar>(this, "ProgressBar1", {0, 0, 462, kProgressHeight});
  for (QProgressBar* bar : {ProgressTotal, ProgressBar1}) {
    // 0..100 fits the per-track percentage; the total bar's maximum is set to the queued count
    // when a batch is queued.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
  }

  SpeedButton1 = Make<QToolButton>(this, "SpeedButton1", {400, 285, 47, 22});
  SpeedButton1->setText(QStringLiteral("Eject"));
  SpeedButton1->setToolTip(QStringLiteral("Eject"));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
}

void TMainForm::ConnectHandlers() {
  // Each handler is entered through the program's exception reporter.
  auto on = [this](void (TMainForm::*handler)()) {
    // The member pointer is captured by value so each connection keeps its own handler; the inner
    // lambda runs at once, so capturing by reference holds.
    return [this, handler] { Reported([&] { (this->*handler)(); }); };
  };
  // activated and clicked come from the user only, as the change and click
  // handlers expect: a row or check set from code raises nothing.
  connect(cbDevices, &QComboBox::activated, this, on(&TMainForm::cbDevicesChange));
  connect(cbSpeed, &QComboBox::activated, this, on(&TMainForm::cbSpeedChange));
  connect(cbCDDB, &QCheckBox::clicked, this, on(&TMainForm::cbCDDBClick));
  connect(BitBtn1, &QPushButton::clicked, this, on(&TMainForm::BitBtn1Click));
  connect(BitBtn2, &QPushButton::clicked, this, on(&TMainForm::BitBtn2Click));
  connect(BitBtn3, &QPushButton::clicked, this, on(&TMainForm::BitBtn3Click));
  connect(BitBtn4, &QPushButton::clicked, this, on(&TMainForm::BitBtn4Click));
  connect(BitBtn5, &QPushButton::clicked, this, on(&TMainForm::BitBtn5Click));
  connect(SpeedButton1, &QToolButton::clicked, this, on(&TMainForm::SpeedButton1Click));
  // progress carries an argument, so it is wrapped by hand instead of through on().
  connect(CDR, &RipperHost::progress, this,
          [this](int percent_done) { Reported([&] { CDRProgress(percent_done); }); });
  connect(CDR, &RipperHost::extractionEnd, this, on(&TMainForm::CDRExtractionEnd));
  // The report opens a message box: it waits until the event has returned.
  connect(CDR, &RipperHost::extractionError, this, &TMainForm::CDRExtractionError,
          Qt::QueuedConnection);
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Sizing and centring wait for the show, when the frame can be measured.
  FitOuterSize();
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Later moves recheck the margins, so a frame that changes after the show is still taken off.
  if (isVisible())
    FitOuterSize();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize can come before CreateComponents has made the bars.
  if (!ProgressTotal)
    return;
  // Both bars sit on the bottom edge across the whole width, the total lowest.
  const int width = event->size().width();
  const int bottom = event->size().height();
  // With a client area of 454x453 the total bar sits at y 436 and the current track's bar at y
  // 419.
  ProgressTotal->setGeometry(0, bottom - kProgressHeight, width, kProgressHeight);
  ProgressBar1->setGeometry(0, bottom - 2 * kProgressHeight, width, kProgressHeight);
}

void TMainForm::FitOuterSize() {
  // Frame size minus client size, for example 486x531 minus 470x492 gives 16x39.
  const QSize margins = frameGeometry().size() - geometry().size();
  if (margins != frame_margins_) {
    frame_margins_ = margins;
    placed_ = false;
    // The client becomes 454x453 so the frame is 470x492; new margins also ask for a new centring.
    resize(kOuterSize - margins);
  }
  // Without a screen, placed_ stays false and a later call centres the window.
  if (!placed_ && screen()) {
    placed_ = true;
    const QRect area = screen()->availableGeometry();
    // On an available area of 1920x1040 at the origin the frame goes to 725, 274.
    move(area.x() + (area.width() - kOuterSize.width()) / 2,
         area.y() + (area.height() - kOuterSize.height()) / 2);
  }
}

}  // namespace vyn::demo
