// The browse-for-folder dialog.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// Lets the user pick a folder (folders only; a field takes a typed path; nothing preselected).
// Every window of the program is disabled while the dialog is open and gets its former state
// back afterwards. The result is the folder's path without a trailing separator ("/" for the
// root), or "" when the user cancels.
Text BrowseForFolder(const Text& title);

}  // namespace zandrel
