// TarnwellDemo: the demo host. Shows its one form until the user quits;
// a control that cannot be created is reported and ends the program.
#include <QApplication>
#include <memory>

#include "demo/exception_reporter.h"
#include "demo/main_form.h"
#include "demo/qt_message_box.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TarnwellDemo"));
  vyn::SetMessageBoxProvider(std::make_shared<vyn::demo::QtMessageBoxProvider>());
  int status = 1;
  vyn::demo::Reported([&] {
    vyn::demo::TMainForm form;
    form.show();
    status = QApplication::exec();
  });
  vyn::SetMessageBoxProvider(nullptr);
  return status;
}
