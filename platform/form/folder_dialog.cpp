// The browse-for-folder dialog.
#include "platform/form/folder_dialog.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

#include "platform/form/qt_text.h"

namespace zandrel {
namespace {

// Disables the program's top-level windows for its lifetime and then gives each its former
// enabled state back, and the activation back to the window that had it, where they still exist.
class DisabledWindows {
 public:
  DisabledWindows() : active_(QApplication::activeWindow()) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      windows_.emplace_back(window, window->isEnabled());
      window->setEnabled(false);
    }
  }
  ~DisabledWindows() {
    for (auto& [window, wasEnabled] : windows_) {
      if (window) {
        window->setEnabled(wasEnabled);
      }
    }
    if (active_) {
      active_->activateWindow();
    }
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

  QWidget* owner() const { return active_; }

 private:
  QPointer<QWidget> active_;
  std::vector<std::pair<QPointer<QWidget>, bool>> windows_;
};

// A folder path as the file system names it: no separator at the end, except the root's own.
QString WithoutTrailingSeparator(const QString& path) {
  QString clean = QDir::cleanPath(path);
  while (clean.size() > 1 && clean.endsWith(u'/')) {
    clean.chop(1);
  }
  return clean;
}

}  // namespace

Text BrowseForFolder(const Text& title) {
  DisabledWindows disabled;
  // No Qt parent: a child of a disabled window would be disabled with it. The owner is only the
  // window the dialog stays above.
  QFileDialog dialog(nullptr, QStringFromText(title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowModality(Qt::ApplicationModal);
  // The tree starts at the desktop; no folder in it is selected.
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  dialog.winId();
  if (disabled.owner() != nullptr && disabled.owner()->windowHandle() != nullptr) {
    dialog.windowHandle()->setTransientParent(disabled.owner()->windowHandle());
  }
  if (dialog.exec() != QDialog::Accepted) {
    return Text();
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) {
    return Text();
  }
  return TextFromQString(WithoutTrailingSeparator(chosen.first()));
}

}  // namespace zandrel
