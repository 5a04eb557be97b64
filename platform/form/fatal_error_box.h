// The runtime's fatal error as the user sees it: an error box titled "错误".
#pragma once

namespace zandrel {

// From here on a fatal error shows its message in an error box (on stderr while there is no Qt
// application), empties the exit routines and ends the process with exit code -1; so does a
// failed allocation.
void InstallFatalErrorBox();

}  // namespace zandrel
