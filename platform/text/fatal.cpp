// The runtime's fatal error and the hook through which the form runtime shows it.
#include "platform/text/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zandrel {
namespace {

void WriteToStderr(std::string_view utf8Message) {
  std::fprintf(stderr, "错误: %.*s\n", static_cast<int>(utf8Message.size()), utf8Message.data());
}

std::atomic<FatalMessageHandler> messageHandler{&WriteToStderr};

}  // namespace

void SetFatalMessageHandler(FatalMessageHandler handler) {
  messageHandler.store(handler != nullptr ? handler : &WriteToStderr);
}

void FatalError(std::string_view utf8Message) {
  messageHandler.load()(utf8Message);
  // No exit routine and no static destructor runs after a fatal error.
  std::_Exit(-1);
}

}  // namespace zandrel
