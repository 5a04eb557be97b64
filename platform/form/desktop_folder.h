// The current user's desktop folder.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// The desktop folder's path as GBK, without a trailing separator; "" when the system names none.
Text DesktopFolder();

}  // namespace zandrel
