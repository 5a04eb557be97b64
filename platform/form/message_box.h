// The message box: a text, a caption and one OK button, modal for the whole program.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// Returns when the user has dismissed the box. No icon and no owner window; every window of the
// program refuses input while it is open.
void ShowMessageBox(const Text& text, const Text& caption);

}  // namespace zandrel
