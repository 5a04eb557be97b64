// The runtime's fatal error as the user sees it: an error box titled "错误".
#include "platform/form/fatal_error_box.h"

#include <cstdio>
#include <new>
#include <string_view>

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "platform/form/exit_routines.h"
#include "platform/text/fatal.h"

namespace zandrel {
namespace {

bool OnGuiThread() {
  return QApplication::instance() != nullptr &&
         QThread::currentThread() == QApplication::instance()->thread();
}

void ShowErrorBox(std::string_view utf8Message) {
  // Showing the box can itself fail to allocate, which comes back here: the second time the
  // message goes nowhere and the process just ends.
  static bool showing = false;
  if (showing) {
    return;
  }
  showing = true;
  ClearExitRoutines();
  std::fprintf(stderr, "错误: %.*s\n", static_cast<int>(utf8Message.size()), utf8Message.data());
  if (OnGuiThread()) {
    QMessageBox box(
        QMessageBox::Critical, QString::fromUtf8("错误"),
        QString::fromUtf8(utf8Message.data(), static_cast<qsizetype>(utf8Message.size())),
        QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  }
}

void OutOfMemory() {
  FatalError("内存不足");
}

}  // namespace

void InstallFatalErrorBox() {
  SetFatalMessageHandler(&ShowErrorBox);
  std::set_new_handler(&OutOfMemory);
}

}  // namespace zandrel
