/*
 * Shows a platform message box request as a modal QMessageBox and returns the platform answer id
 * of the button pressed. The request's type flags pick the buttons, through MB_TYPEMASK, and the
 * icon, through MB_ICONMASK; DefaultAnswer chooses which button is the default.
 */
#include "demo/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <utility>
#include <vector>

namespace vyn::demo {
namespace {

QString ToQString(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The box's buttons in order, each with the answer it gives.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(UINT type) {
  // Unknown button groups fall back to a single OK button.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT},
              {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
      return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    // Try Again and Continue have no standard Qt button, so Retry and Ignore stand for them.
    case MB_CANCELTRYCONTINUE:
      return {{QMessageBox::Cancel, IDCANCEL},
              {QMessageBox::Retry, IDTRYAGAIN},
              {QMessageBox::Ignore, IDCONTINUE}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int QtMessageBoxProvider::Show(const MessageBoxRequest& request) {
  // Without an application, or off its thread, no dialog is shown and the default answer is
  // returned.
  if (!qApp || QThread::currentThread() != qApp->thread())
    return DefaultAnswer(request.type);
  QMessageBox box(IconOf(request.type), ToQString(request.caption), ToQString(request.text));
  const auto buttons = ButtonsOf(request.type);
  const int default_answer = DefaultAnswer(request.type);
  for (const auto& [button, answer] : buttons) {
    box.addButton(button);
    if (answer == default_answer)
      box.setDefaultButton(button);
  }
  // exec returns the standard button's value, which is matched back to its answer.
  const int chosen = box.exec();
  for (const auto& [button, answer] : buttons) {
    if (chosen == button)
      return answer;
  }
  // Closed without a button (Escape, the window's close box).
  for (const auto& [button, answer] : buttons) {
    // The first Cancel or No in button order wins, so Yes/No/Cancel gives IDNO; groups with
    // neither return the default.
    if (answer == IDCANCEL || answer == IDNO)
      return answer;
  }
  return default_answer;
}

}  // namespace vyn::demo
