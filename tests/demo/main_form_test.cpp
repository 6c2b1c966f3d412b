// The demo's form on Qt's offscreen platform, driven as a user drives it,
// against the real control (created through the class registry) on the
// virtual drive: what the form shows, what each click sends to the drive,
// and the WAV files each batch leaves, checked against the disc image.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include <gtest/gtest.h>  // its stderr capture only

#include "demo/control_call.h"
#include "demo/exception_reporter.h"
#include "demo/qt_message_box.h"
#include "tests/demo/form_fixture.h"
#include "tests/support/cddb_fixtures.h"
#include "tests/support/scripted_message_box.h"
#include "tests/support/test_cddb_server.h"
#include "virtual/virtual_control.h"

namespace vyn::testing {
namespace {

using demo::TMainForm;

constexpr unsigned kStartStopUnit = 0x1B;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::vector<std::u16string> TextsOf(const ScriptedMessageBox& boxes) {
  std::vector<std::u16string> texts;
  for (const MessageBoxRequest& request : boxes.asked())
    texts.push_back(request.text);
  return texts;
}

// The speed the drive was last sent, or -1 when it was sent none.
long LastReadSpeed() {
  unsigned read = 0;
  unsigned write = 0;
  return VynVirtualGetLastSpeed(0, &read, &write) == 1 ? static_cast<long>(read) : -1;
}

QtMessageHandler qt_test_handler = nullptr;

// The offscreen platform cannot raise a drop-down list, grab the keyboard
// for it or pass a dialog's size hints on, and says so every time; nothing
// else is dropped.
void QuietAboutPopups(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support raise()") ||
      text == QLatin1String("This plugin does not support grabbing the keyboard") ||
      text == QLatin1String("This plugin does not support propagateSizeHints()"))
    return;
  qt_test_handler(type, context, text);
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startsWithDrivesListedAndTheListEmpty();
  void pickingADriveShowsDurationAndSize();
  void extractsCheckedRowsAtTheSpeedPicked();
  void namesComeFromTheTemplateOnceRecordsAreLoaded();
  void cddbFormatWithoutRecordsSaysSoAndUsesTrackNames();
  void failedCallsAreReportedAndTheFormGoesOn();
  void aBatchEndingInAnErrorShowsTheControlsText();
  void sectorsThatCouldNotBeReadAreNamedAfterTheBatch();
  void questionsAppearAsQtDialogs();
  void selectAllEjectAndQuit();
  void anUnregisteredControlIsReported();

 private:
  TempFolder registry_folder_;
  ScopedEnvironment environment_;
  std::unique_ptr<TempFolder> folder_;
  std::string directory_;
  std::shared_ptr<ScriptedMessageBox> boxes_;
  std::unique_ptr<ScopedMessageBoxProvider> provider_;
};

void MainFormTest::initTestCase() {
  qt_test_handler = qInstallMessageHandler(QuietAboutPopups);
  const std::string store = registry_folder_.path().string() + "/classes.reg";
  environment_.Set("VYN_REGISTRY", store).Set("http_proxy", "");
  const std::string failure = RegisterControlInto(store);
  QVERIFY2(failure.empty(), failure.c_str());
}

void MainFormTest::init() {
  folder_ = std::make_unique<TempFolder>();
  directory_ = folder_->path().string();
  boxes_ = std::make_shared<ScriptedMessageBox>(IDOK);
  provider_ = std::make_unique<ScopedMessageBoxProvider>(boxes_);
}

void MainFormTest::cleanup() {
  provider_.reset();
  boxes_.reset();
  folder_.reset();
}

// A component missing, misnamed, misplaced or misworded, or a start that
// already fills the track list or touches the speed.
void MainFormTest::startsWithDrivesListedAndTheListEmpty() {
  const DiscImage disc = WriteDisc(directory_, {150, 75});
  auto form = OpenForm(disc.cue + ";empty");
  QVERIFY(form);
  QCOMPARE(form->windowTitle(), QStringLiteral("Tarnwell Control - Demo Sample"));
  QCOMPARE(form->frameGeometry().size(), TMainForm::kOuterSize);
  const QRect screen = form->screen()->availableGeometry();
  QCOMPARE(form->frameGeometry().topLeft(),
           screen.topLeft() + QPoint((screen.width() - TMainForm::kOuterSize.width()) / 2,
                                     (screen.height() - TMainForm::kOuterSize.height()) / 2));

  const struct {
    const char* name;
    QRect place;
    const char* text;
  } kPlaced[] = {
      {"cbDevices", {112, 13, 225, 21}, nullptr},
      {"GroupBox1", {8, 48, 449, 225}, "Audio Track(s)"},
      {"cbSpeed", {50, 285, 87, 21}, nullptr},
      {"lvTracks", {5, 16, 436, 201}, nullptr},
      {"cbCDDB", {144, 288, 137, 17}, "Use CDDB data format :"},
      {"edFileTemplate", {288, 286, 97, 21}, "(%6) %1 -- %2"},
      {"BitBtn1", {352, 11, 97, 25}, "Load CDDB data"},
      {"BitBtn2", {8, 384, 75, 25}, "Quit"},
      {"BitBtn3", {336, 384, 97, 25}, "Extract Track(s)"},
      {"BitBtn4", {128, 384, 75, 25}, "Select All"},
      {"BitBtn5", {216, 384, 75, 25}, "Unselect all"},
      {"GroupBox2", {8, 320, 449, 49}, " Select Destination "},
      {"edDestPath", {72, 16, 369, 21}, nullptr},
      {"SpeedButton1", {400, 285, 47, 22}, "Eject"},
  };
  for (const auto& placed : kPlaced) {
    auto* widget = Component<QWidget>(*form, placed.name);
    QVERIFY2(widget, placed.name);
    QCOMPARE(widget->geometry(), placed.place);
    if (!placed.text)
      continue;
    QString text;
    if (auto* box = qobject_cast<QGroupBox*>(widget))
      text = box->title();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      text = edit->text();
    QCOMPARE(text, QString::fromLatin1(placed.text));
  }
  const struct {
    const char* name;
    QPoint at;
    const char* text;
  } kLabels[] = {{"Label1", {8, 16}, "Select CD devices : "},
                 {"Label2", {8, 288}, "Speed :"},
                 {"Label3", {8, 20}, "Dest path : "}};
  for (const auto& label : kLabels) {
    auto* widget = Component<QLabel>(*form, label.name);
    QVERIFY2(widget, label.name);
    QCOMPARE(widget->pos(), label.at);
    QCOMPARE(widget->text(), QString::fromLatin1(label.text));
  }
  QVERIFY(form->findChild<QObject*>(QStringLiteral("CDR")));
  QCOMPARE(Component<QWidget>(*form, "lvTracks")->parentWidget()->objectName(),
           QStringLiteral("GroupBox1"));
  QCOMPARE(Component<QWidget>(*form, "edDestPath")->parentWidget()->objectName(),
           QStringLiteral("GroupBox2"));

  // Both bars on the bottom edge across the form, the total lowest.
  auto* total = Component<QProgressBar>(*form, "ProgressTotal");
  auto* track = Component<QProgressBar>(*form, "ProgressBar1");
  QCOMPARE(total->geometry(), QRect(0, form->height() - 17, form->width(), 17));
  QCOMPARE(track->geometry(), QRect(0, form->height() - 34, form->width(), 17));
  QCOMPARE(total->value(), 0);
  QCOMPARE(track->value(), 0);
  QCOMPARE(total->maximum(), 100);
  QCOMPARE(track->maximum(), 100);

  auto* devices = Component<QComboBox>(*form, "cbDevices");
  QCOMPARE(devices->count(), 2);
  QCOMPARE(devices->currentIndex(), 0);
  QVERIFY(!devices->currentText().isEmpty());
  auto* speed = Component<QComboBox>(*form, "cbSpeed");
  QCOMPARE(speed->count(), 5);
  const QStringList rows{"Maximum", "x32", "x16", "x8", "x4"};
  for (int i = 0; i < rows.size(); ++i)
    QCOMPARE(speed->itemText(i), rows[i]);
  QCOMPARE(speed->currentIndex(), 0);
  QCOMPARE(speed->toolTip(), QStringLiteral("Extraction Speed"));
  QCOMPARE(form->readSpeed(), 0);

  auto* list = Component<QTreeWidget>(*form, "lvTracks");
  QCOMPARE(list->topLevelItemCount(), 0);
  QCOMPARE(list->headerItem()->text(0), QStringLiteral("Track"));
  QCOMPARE(list->headerItem()->text(1), QStringLiteral("Duration"));
  QCOMPARE(list->headerItem()->text(2), QStringLiteral("Size"));
  QCOMPARE(list->columnWidth(0), 235);
  QCOMPARE(list->columnWidth(1), 80);
  QCOMPARE(list->columnWidth(2), 100);
  QVERIFY(!list->header()->sectionsClickable());
  QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);

  QVERIFY(!Component<QLineEdit>(*form, "edFileTemplate")->isEnabled());
  QCOMPARE(Component<QLineEdit>(*form, "edDestPath")->text(),
           QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  auto* eject = Component<QToolButton>(*form, "SpeedButton1");
  QVERIFY(eject->autoRaise());
  QCOMPARE(eject->focusPolicy(), Qt::NoFocus);
  QCOMPARE(eject->toolTip(), QStringLiteral("Eject"));
  QCOMPARE(LastReadSpeed(), -1L);
}

// Rows built from the wrong track, a duration or size in the wrong format,
// or a decimal point where the user writes a comma. The run under a German
// locale sets VYN_EXPECT_DECIMAL_POINT to ",".
void MainFormTest::pickingADriveShowsDurationAndSize() {
  const QString expected_point = qEnvironmentVariable("VYN_EXPECT_DECIMAL_POINT");
  if (!expected_point.isEmpty())
    QCOMPARE(QLocale::system().decimalPoint(), expected_point);
  const QString point = QLocale::system().decimalPoint();
  // 65 s, 200 s and 669 sectors (1.50 units of 1048576 bytes, 8 s).
  auto form = OpenForm("synthetic:a4875,a15000,a669");
  QVERIFY(form);
  QCOMPARE(Column(*form, 0).size(), 0);
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  QCOMPARE(Column(*form, 0), QStringList({"Track 1", "Track 2", "Track 3"}));
  QCOMPARE(Column(*form, 1), QStringList({"1:05", "3:20", "0:08"}));
  QCOMPARE(Column(*form, 2),
           QStringList({"10" + point + "93", "33" + point + "65", "1" + point + "50"}));
  auto* list = Component<QTreeWidget>(*form, "lvTracks");
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
    QVERIFY(list->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable);
  }
}

// Rows 1 and 3 without CDDB data: files named after the rows' own tracks,
// beside the destination even without a trailing separator; no SET CD
// SPEED before a speed is picked, the picked one after; a second batch
// runs only its own tracks and the total bar keeps its position.
void MainFormTest::extractsCheckedRowsAtTheSpeedPicked() {
  const DiscImage disc = WriteDisc(directory_, {150, 75, 100});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  auto* total = Component<QProgressBar>(*form, "ProgressTotal");
  auto* track = Component<QProgressBar>(*form, "ProgressBar1");
  const std::string out = directory_ + "/out";
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(out));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  CheckRows(*form, {0, 2});
  VynVirtualResetCommandCounts(0);

  Click(*form, "BitBtn3");
  QCOMPARE(form->queuedCount(), 2);
  QCOMPARE(total->maximum(), 2);
  std::string why;
  QVERIFY2(WaitForWav(out + "/Track 1.wav", disc.Track(1), &why), why.c_str());
  QVERIFY2(WaitForWav(out + "/Track 3.wav", disc.Track(3), &why), why.c_str());
  QTRY_COMPARE(total->value(), 2);
  QCOMPARE(track->value(), 100);
  QVERIFY(!std::filesystem::exists(out + "/Track 2.wav"));
  QVERIFY(!std::filesystem::exists(out + "/Track 0.wav"));
  QVERIFY(!std::filesystem::exists(directory_ + "/outTrack 1.wav"));
  QCOMPARE(LastReadSpeed(), -1L);
  QVERIFY(boxes_->asked().empty());
  QVERIFY(WaitUntilRunEnded(*form));

  // Each row of the speed list gives its speed; none is sent on the pick.
  const struct {
    int row;
    int speed;
  } kSpeeds[] = {{1, 32}, {2, 16}, {3, 8}, {4, 4}, {0, -1}};
  auto* speed = Component<QComboBox>(*form, "cbSpeed");
  for (const auto& pick : kSpeeds) {
    QVERIFY(PickRow(*speed, pick.row));
    QCOMPARE(form->readSpeed(), pick.speed);
  }
  QCOMPARE(LastReadSpeed(), -1L);

  // A second batch of track 2 alone at the maximum speed.
  std::filesystem::remove(out + "/Track 1.wav");
  Component<QTreeWidget>(*form, "lvTracks")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  Component<QTreeWidget>(*form, "lvTracks")->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  CheckRows(*form, {1});
  Click(*form, "BitBtn3");
  QCOMPARE(LastReadSpeed(), 0xFFFFL);
  QCOMPARE(form->queuedCount(), 1);
  QVERIFY2(WaitForWav(out + "/Track 2.wav", disc.Track(2), &why), why.c_str());
  QCOMPARE(total->maximum(), 1);
  QTRY_COMPARE(track->value(), 100);
  QCOMPARE(total->value(), 1);
  QVERIFY2(!std::filesystem::exists(out + "/Track 1.wav"), "the first batch ran again");
  QVERIFY(boxes_->asked().empty());

  // Only picking a drive puts the total bar back.
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  QCOMPARE(total->value(), 0);
}

// "Load CDDB data" against a loopback server turns captions into titles and
// clears the checks; names then come from the template whether or not the
// CDDB box is checked, and without a message box.
void MainFormTest::namesComeFromTheTemplateOnceRecordsAreLoaded() {
  TestCddbServer server(FixtureResponder(kThreeMatches));
  ScopedEnvironment cddb("VYN_CDDB_SERVER", server.address());
  const DiscImage disc = WriteDisc(directory_, {150, 75, 100});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_ + "/"));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  CheckRows(*form, {0});

  Click(*form, "BitBtn1");
  QVERIFY(!server.requests().empty());
  const QStringList captions = Column(*form, 0);
  QCOMPARE(captions.size(), 3);
  QCOMPARE(captions[0], QStringLiteral("First Song"));
  QCOMPARE(captions[2], QStringLiteral("Third Song"));
  auto* list = Component<QTreeWidget>(*form, "lvTracks");
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);

  CheckRows(*form, {0, 2});
  Click(*form, "BitBtn3");
  std::string why;
  QVERIFY2(WaitForWav(directory_ + "/(01) Some Artist -- First Song.wav", disc.Track(1), &why),
           why.c_str());
  QVERIFY2(WaitForWav(directory_ + "/(03) Some Artist -- Third Song.wav", disc.Track(3), &why),
           why.c_str());

  // Checking the box enables the template and gives it the focus.
  auto* use_cddb = Component<QCheckBox>(*form, "cbCDDB");
  auto* name_template = Component<QLineEdit>(*form, "edFileTemplate");
  QTest::mouseClick(use_cddb, Qt::LeftButton);
  QVERIFY(name_template->isEnabled());
  QTRY_VERIFY(name_template->hasFocus());
  name_template->setText(QStringLiteral("%6 %2"));
  QTRY_COMPARE(Component<QProgressBar>(*form, "ProgressTotal")->value(), 2);
  QVERIFY(WaitUntilRunEnded(*form));
  Click(*form, "BitBtn3");
  QVERIFY2(WaitForWav(directory_ + "/01 First Song.wav", disc.Track(1), &why), why.c_str());
  QVERIFY2(WaitForWav(directory_ + "/03 Third Song.wav", disc.Track(3), &why), why.c_str());
  QVERIFY(boxes_->asked().empty());
  QTest::mouseClick(use_cddb, Qt::LeftButton);
  QVERIFY(!name_template->isEnabled());
}

// The CDDB box checked with no records: the notice, then names from the
// rows as without CDDB data.
void MainFormTest::cddbFormatWithoutRecordsSaysSoAndUsesTrackNames() {
  const DiscImage disc = WriteDisc(directory_, {150, 75});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  QTest::mouseClick(Component<QCheckBox>(*form, "cbCDDB"), Qt::LeftButton);
  CheckRows(*form, {1});
  Click(*form, "BitBtn3");
  const auto asked = boxes_->asked();
  QCOMPARE(asked.size(), std::size_t{1});
  QVERIFY(asked[0].text == u"we can't use cddb data unless we load them from internet :-)");
  std::string why;
  QVERIFY2(WaitForWav(directory_ + "/Track 2.wav", disc.Track(2), &why), why.c_str());
}

// A user who, while the overwrite question is open, clicks "Extract
// Track(s)" once more and then answers Yes; records every box.
// Home thread: the GUI thread, where the control asks its questions.
class ClickWhileAsked final : public MessageBoxProvider {
 public:
  explicit ClickWhileAsked(QWidget& form) : form_(form) {}
  int Show(const MessageBoxRequest& request) override {
    texts.push_back(request.text);
    if ((request.type & MB_TYPEMASK) != MB_YESNO)
      return IDOK;
    if (!clicked_) {
      clicked_ = true;
      Click(form_, "BitBtn3");
    }
    return IDYES;
  }
  std::vector<std::u16string> texts;

 private:
  QWidget& form_;
  bool clicked_ = false;
};

// A failing call stops its handler with the control's text in a box and
// the form goes on: the first empty click, a click while a batch runs
// (whose tracks do not run later either), a lookup with no server.
void MainFormTest::failedCallsAreReportedAndTheFormGoesOn() {
  const DiscImage disc = WriteDisc(directory_, {150, 150, 75});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));

  ::testing::internal::CaptureStderr();
  Click(*form, "BitBtn3");
  const std::string logged = ::testing::internal::GetCapturedStderr();
  QCOMPARE(logged, std::string("TarnwellDemo: Extraction queue is empty.\n"));
  QVERIFY(TextsOf(*boxes_) == std::vector<std::u16string>{u"Extraction queue is empty."});
  QCOMPARE(boxes_->asked()[0].caption, std::u16string(demo::kProgramCaption));
  QCOMPARE(boxes_->asked()[0].type & MB_ICONMASK, MB_ICONERROR);

  // The batch waits on the overwrite question while the second click comes.
  folder_->Write("Track 1.wav", std::string_view("not audio"));
  auto user = std::make_shared<ClickWhileAsked>(*form);
  {
    ScopedMessageBoxProvider asking(user);
    CheckRows(*form, {0, 1});
    Click(*form, "BitBtn3");
    std::string why;
    QVERIFY2(WaitForWav(directory_ + "/Track 1.wav", disc.Track(1), &why), why.c_str());
    QVERIFY2(WaitForWav(directory_ + "/Track 2.wav", disc.Track(2), &why), why.c_str());
    QTRY_COMPARE(Component<QProgressBar>(*form, "ProgressTotal")->value(), 2);
    QVERIFY(WaitUntilRunEnded(*form));
  }
  QCOMPARE(user->texts.size(), std::size_t{2});
  QVERIFY(user->texts[1] == u"Extraction is already in progress.");

  // The tracks of the refused click are not run by the next one.
  std::filesystem::remove(directory_ + "/Track 1.wav");
  std::filesystem::remove(directory_ + "/Track 2.wav");
  Click(*form, "BitBtn5");
  CheckRows(*form, {2});
  Click(*form, "BitBtn3");
  std::string why;
  QVERIFY2(WaitForWav(directory_ + "/Track 3.wav", disc.Track(3), &why), why.c_str());
  QVERIFY(WaitUntilRunEnded(*form));
  QVERIFY(!std::filesystem::exists(directory_ + "/Track 1.wav"));
  QVERIFY(!std::filesystem::exists(directory_ + "/Track 2.wav"));

  // Port 1 on the loopback address refuses every connection.
  {
    ScopedEnvironment cddb("VYN_CDDB_SERVER", "127.0.0.1:1");
    Click(*form, "BitBtn1");
  }
  QCOMPARE(boxes_->asked().size(), std::size_t{2});
  QVERIFY(!boxes_->asked()[1].text.empty());
  QCOMPARE(Column(*form, 0), QStringList({"Track 1", "Track 2", "Track 3"}));
}

// A batch that fails (the overwrite question answered No) names its
// failure; the total bar stays short of its maximum.
void MainFormTest::aBatchEndingInAnErrorShowsTheControlsText() {
  const DiscImage disc = WriteDisc(directory_, {75, 75});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  folder_->Write("Track 1.wav", std::string_view("not audio"));
  auto no = std::make_shared<ScriptedMessageBox>(IDNO);
  ScopedMessageBoxProvider answering_no(no);
  CheckRows(*form, {0, 1});
  Click(*form, "BitBtn3");
  QTRY_COMPARE_WITH_TIMEOUT(no->asked().size(), std::size_t{2}, 30000);
  QCOMPARE(no->asked()[0].type & MB_TYPEMASK, MB_YESNO);
  QVERIFY(no->asked()[1].text == u"Cancelled by user.");
  QCOMPARE(no->asked()[1].type & MB_ICONMASK, MB_ICONERROR);
  QCOMPARE(Component<QProgressBar>(*form, "ProgressTotal")->value(), 0);
  QVERIFY(!std::filesystem::exists(directory_ + "/Track 2.wav"));
}

// A batch whose audio has holes: the rip goes on (the files keep their
// length, silence where the disc failed), and once it is over one warning
// names the track that lost sectors and where, and no track that did not.
// The same track ripped clean afterwards raises no warning.
void MainFormTest::sectorsThatCouldNotBeReadAreNamedAfterTheBatch() {
  const DiscImage disc = WriteDisc(directory_, {150, 75, 75});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  QCOMPARE(VynVirtualAddUnreadable(0, 160, 3), 0);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  CheckRows(*form, {0, 1, 2});
  Click(*form, "BitBtn3");
  QTRY_COMPARE_WITH_TIMEOUT(boxes_->asked().size(), std::size_t{1}, 30000);
  const MessageBoxRequest warning = boxes_->asked()[0];
  QCOMPARE(warning.type & MB_ICONMASK, MB_ICONWARNING);
  QCOMPARE(warning.caption, std::u16string(demo::kProgramCaption));
  const QString text = QString::fromStdU16String(warning.text);
  QVERIFY2(text.contains(QStringLiteral("Track 2 (") + Q(directory_) +
                         QStringLiteral("/Track 2.wav): 3 sectors between 160 and 162")),
           qPrintable(text));
  QVERIFY2(!text.contains(QStringLiteral("Track 1")) && !text.contains(QStringLiteral("Track 3")),
           qPrintable(text));
  QCOMPARE(Component<QProgressBar>(*form, "ProgressTotal")->value(), 3);
  std::string why;
  QVERIFY2(WaitForWav(directory_ + "/Track 1.wav", disc.Track(1), &why), why.c_str());
  QVERIFY(WaitUntilRunEnded(*form));

  QCOMPARE(VynVirtualClearUnreadable(0), 0);
  std::filesystem::remove(directory_ + "/Track 2.wav");
  Click(*form, "BitBtn5");
  CheckRows(*form, {1});
  Click(*form, "BitBtn3");
  QVERIFY2(WaitForWav(directory_ + "/Track 2.wav", disc.Track(2), &why), why.c_str());
  QVERIFY(WaitUntilRunEnded(*form));
  QTest::qWait(2 * demo::ReadErrorWatch::kPollMs);
  QCOMPARE(boxes_->asked().size(), std::size_t{1});
}

// The platform's boxes as Qt dialogs on the GUI thread: the notice, and
// the control's overwrite question, answered Yes by a user, which replaces
// the file while the queue goes on being pumped under the dialog.
void MainFormTest::questionsAppearAsQtDialogs() {
  ScopedMessageBoxProvider qt_boxes(std::make_shared<demo::QtMessageBoxProvider>());
  const DiscImage disc = WriteDisc(directory_, {75, 75});
  auto form = OpenForm(disc.cue);
  QVERIFY(form);
  Component<QLineEdit>(*form, "edDestPath")->setText(Q(directory_));
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  folder_->Write("Track 1.wav", std::string_view("not audio"));

  // A user who reads each dialog and presses its default button.
  QStringList seen;
  QTimer user;
  connect(&user, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->defaultButton())
      return;
    seen << box->windowTitle() + ": " + box->text();
    box->defaultButton()->click();
  });
  user.start(10);
  QTest::mouseClick(Component<QCheckBox>(*form, "cbCDDB"), Qt::LeftButton);
  CheckRows(*form, {0});
  Click(*form, "BitBtn3");
  std::string why;
  QVERIFY2(WaitForWav(directory_ + "/Track 1.wav", disc.Track(1), &why), why.c_str());
  QCOMPARE(seen.size(), 2);
  QCOMPARE(
      seen[0],
      QStringLiteral("TarnwellDemo: we can't use cddb data unless we load them from internet :-)"));
  QVERIFY2(seen[1].endsWith(QStringLiteral("File already exists. Do you wish to overwrite it?")),
           qPrintable(seen[1]));
  QTRY_COMPARE(Component<QProgressBar>(*form, "ProgressTotal")->value(), 1);
}

// Check marks for every row, Eject sent to the drive without touching the
// list, and Quit ending the program's loop.
void MainFormTest::selectAllEjectAndQuit() {
  auto form = OpenForm("synthetic:a75,a75,a75");
  QVERIFY(form);
  QVERIFY(PickRow(*Component<QComboBox>(*form, "cbDevices"), 0));
  auto* list = Component<QTreeWidget>(*form, "lvTracks");
  Click(*form, "BitBtn4");
  for (int i = 0; i < 3; ++i)
    QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Checked);
  QTRY_VERIFY(list->hasFocus());
  Click(*form, "BitBtn5");
  for (int i = 0; i < 3; ++i)
    QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);

  VynVirtualResetCommandCounts(0);
  Click(*form, "SpeedButton1");
  QCOMPARE(VynVirtualCommandCount(0, kStartStopUnit), 1u);
  QCOMPARE(list->topLevelItemCount(), 3);
  QVERIFY(boxes_->asked().empty());

  QTimer::singleShot(0, form.get(), [&form] { Click(*form, "BitBtn2"); });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(!form->isVisible());
}

// Without the control in the registry the form cannot start; the error says
// how to register it.
void MainFormTest::anUnregisteredControlIsReported() {
  ScopedEnvironment empty_registry("VYN_REGISTRY", directory_ + "/none.reg");
  try {
    demo::TMainForm form;
    QFAIL("the form opened without a registered control");
  } catch (const demo::ControlError& error) {
    QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("vynregsvr")), error.what());
  }
}

}  // namespace vyn::testing

QTEST_MAIN(vyn::testing::MainFormTest)
#include "main_form_test.moc"
