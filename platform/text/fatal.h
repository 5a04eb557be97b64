// The runtime's fatal error: for a failed allocation or a broken invariant. Never returns.
#pragma once

#include <string_view>

namespace zandrel {

// Shows `utf8Message` (the form runtime installs an error box titled "错误"; before that it goes
// to stderr) and ends the process with exit code -1, running no exit routine.
[[noreturn]] void FatalError(std::string_view utf8Message);

// How the message is shown. The handler returns; FatalError then ends the process.
using FatalMessageHandler = void (*)(std::string_view utf8Message);
void SetFatalMessageHandler(FatalMessageHandler handler);

}  // namespace zandrel
