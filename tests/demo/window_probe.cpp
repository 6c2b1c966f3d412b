// Runs inside an X server (under xvfb-run): starts the demo program, finds
// its window by title with xwininfo, prints where it is as
// "window WxH at X,Y on a screen of WxH", saves a screenshot of it as a PNG, and ends the program.
// Exit status 0 when the window was found and saved.
//
//   window_probe PROGRAM TITLE PNG
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <chrono>
#include <cstdio>

namespace {

struct FoundWindow {
  WId id = 0;
  QRect place;
};

// The window called `title`, as xwininfo reports it; id 0 when there is none.
FoundWindow FindWindow(const QString& title) {
  QProcess info;
  info.start(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
  if (!info.waitForFinished(10000) || info.exitCode() != 0)
    return {};
  const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
  const auto id = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-fA-F]+)")).match(text);
  const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
  const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(text);
  const auto x = QRegularExpression(QStringLiteral("Absolute upper-left X: +(-?\\d+)")).match(text);
  const auto y = QRegularExpression(QStringLiteral("Absolute upper-left Y: +(-?\\d+)")).match(text);
  if (!id.hasMatch() || !width.hasMatch() || !height.hasMatch() || !x.hasMatch() || !y.hasMatch())
    return {};
  return {static_cast<WId>(id.captured(1).toULongLong(nullptr, 16)),
          QRect(x.captured(1).toInt(), y.captured(1).toInt(), width.captured(1).toInt(),
                height.captured(1).toInt())};
}

// A drawn form has many colours; a window not yet painted has one.
bool LooksDrawn(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3)
      colours.insert(image.pixel(x, y));
  }
  return colours.size() > 8;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 4) {
    std::fprintf(stderr, "usage: window_probe PROGRAM TITLE PNG\n");
    return 2;
  }
  QProcess demo;
  demo.setProcessChannelMode(QProcess::ForwardedChannels);
  demo.start(arguments[1], {});
  if (!demo.waitForStarted(10000)) {
    std::fprintf(stderr, "window_probe: cannot start %s\n", qPrintable(arguments[1]));
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  FoundWindow window;
  QImage shot;
  while (Clock::now() < deadline && demo.state() == QProcess::Running) {
    if (!window.id)
      window = FindWindow(arguments[2]);
    if (window.id) {
      shot = application.primaryScreen()->grabWindow(window.id).toImage();
      if (!shot.isNull() && LooksDrawn(shot))
        break;
    }
    QThread::msleep(100);
  }
  int status = 0;
  if (!window.id) {
    std::fprintf(stderr, "window_probe: no window called \"%s\"\n", qPrintable(arguments[2]));
    status = 1;
  } else if (shot.isNull() || !LooksDrawn(shot)) {
    std::fprintf(stderr, "window_probe: the window was never drawn\n");
    status = 1;
  } else if (!shot.save(arguments[3], "PNG")) {
    std::fprintf(stderr, "window_probe: cannot write %s\n", qPrintable(arguments[3]));
    status = 1;
  }
  if (window.id) {
    std::printf("window %dx%d at %d,%d on a screen of %dx%d\n", window.place.width(),
                window.place.height(), window.place.x(), window.place.y(),
                application.primaryScreen()->size().width(),
                application.primaryScreen()->size().height());
  }
  std::fflush(stdout);
  demo.terminate();
  if (!demo.waitForFinished(10000)) {
    demo.kill();
    demo.waitForFinished(10000);
  }
  return status;
}
