// The current user's desktop folder.
#include "platform/form/desktop_folder.h"

#include <QStandardPaths>

#include "platform/form/qt_text.h"

namespace zandrel {

Text DesktopFolder() {
  return TextFromQString(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

}  // namespace zandrel
