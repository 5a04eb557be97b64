// The message box: a text, a caption and one OK button, modal for the whole program.
#include "platform/form/message_box.h"

#include <QMessageBox>

#include "platform/form/qt_text.h"

namespace zandrel {

void ShowMessageBox(const Text& text, const Text& caption) {
  QMessageBox box(QMessageBox::NoIcon, QStringFromText(caption), QStringFromText(text),
                  QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace zandrel
