// The real TarnwellDemo in a real X server: started under xvfb-run with the
// control registered in a private registry and a disc in the virtual drive,
// its window found by title and measured, and a screenshot kept as a build
// artefact for a person to look at. Skips only where Xvfb is not installed.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "demo/main_form.h"
#include "tests/demo/form_fixture.h"

namespace vyn::testing {

class XvfbTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheFormInARealXServer();
};

// A program that does not start in X, a window with another title or size,
// or one that never draws.
void XvfbTest::showsTheFormInARealXServer() {
  const QString xvfb_run = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb_run.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    QSKIP("Xvfb is not installed (Debian package xvfb)");
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty(),
           "xwininfo is missing (Debian package x11-utils)");

  TempFolder folder;
  const std::string directory = folder.path().string();
  const std::string store = directory + "/classes.reg";
  const std::string failure = RegisterControlInto(store);
  QVERIFY2(failure.empty(), failure.c_str());
  const DiscImage disc = WriteDisc(directory, {150, 75, 100});
  QVERIFY(!disc.cue.empty());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.insert(QStringLiteral("VYN_REGISTRY"), QString::fromStdString(store));
  environment.insert(QStringLiteral("VYN_VIRTUAL_DRIVES"), QString::fromStdString(disc.cue));
  environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VYN_VIRTUAL_DIR));
  environment.insert(QStringLiteral("HOME"), QString::fromStdString(directory));

  const QString png = QStringLiteral(VYN_SCREENSHOT);
  QFile::remove(png);
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(xvfb_run,
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
               QStringLiteral(VYN_WINDOW_PROBE), QStringLiteral(VYN_DEMO_PROGRAM),
               QStringLiteral("Tarnwell Control - Demo Sample"), png});
  QVERIFY2(probe.waitForStarted(30000), "xvfb-run does not start");
  QVERIFY2(probe.waitForFinished(120000), "the program in Xvfb did not finish");
  const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
  QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
           qPrintable(out + err));

  const QSize outer = demo::TMainForm::kOuterSize;
  // Centred on the 1024x768 screen, as nothing but the program places it.
  const QString place = QStringLiteral("window %1x%2 at %3,%4 on a screen of 1024x768")
                            .arg(outer.width())
                            .arg(outer.height())
                            .arg((1024 - outer.width()) / 2)
                            .arg((768 - outer.height()) / 2);
  QVERIFY2(out.contains(place), qPrintable(out + err));
  QImage shot(png);
  QVERIFY2(!shot.isNull(), qPrintable(png));
  QCOMPARE(shot.size(), outer);
  qInfo("screenshot: %s", qPrintable(png));
}

}  // namespace vyn::testing

QTEST_MAIN(vyn::testing::XvfbTest)
#include "xvfb_test.moc"
