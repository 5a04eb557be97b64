// The form runtime's life: start, the start window, the message loop and the normal exit.
#include "platform/form/form_runtime.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/com/com_thread.h"
#include "platform/form/exit_routines.h"
#include "platform/form/fatal_error_box.h"
#include "platform/form/form_window.h"
#include "platform/text/fatal.h"

namespace zandrel {
namespace {

// The font every unit draws in: 9 pt in a face that holds the captions' Chinese glyphs.
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
constexpr int kFontPointSize = 9;

}  // namespace

// QApplication keeps references to argc and argv for its whole life. The translator installed on
// it is destroyed before it.
struct FormRuntime::Application {
  explicit Application(char* programPath) : argv{programPath, nullptr}, app(argc, argv) {
    // Qt's own texts (the dialogs' buttons and labels) in Chinese for a Chinese user, as the
    // rest of the window speaks it. Under any other locale they stay as they are, and nothing is
    // looked for.
    const QLocale user;
    if (user.language() == QLocale::Chinese &&
        qtTexts.load(user, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&qtTexts);
    }
  }
  int argc = 1;
  char* argv[2];
  QApplication app;
  QTranslator qtTexts;
};

FormRuntime::FormRuntime(char* programPath) {
  CoInitialize(nullptr);
  application_ = std::make_unique<Application>(programPath);
  InstallFatalErrorBox();
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  QApplication::setFont(QFont(QString::fromUtf8(kFontFamily), kFontPointSize));
}

FormRuntime::~FormRuntime() {
  DestroyWindowsAndRunExitRoutines();
  application_.reset();
  CoUninitialize();
}

void FormRuntime::CreateStartWindow(const WindowDescription& description) {
  startWindow_ = FormWindow::Create(description);
  if (startWindow_ == nullptr) {
    FatalError("载入启动窗口失败");
  }
  startWindow_->ShowCentred();
}

int FormRuntime::RunMessageLoop() {
  const int exitCode = QApplication::exec();
  DestroyWindowsAndRunExitRoutines();
  return exitCode;
}

void FormRuntime::DestroyWindowsAndRunExitRoutines() {
  if (exited_) {
    return;
  }
  exited_ = true;
  startWindow_.reset();
  RunExitRoutines();
}

}  // namespace zandrel
