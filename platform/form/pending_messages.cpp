// Processing the window messages already waiting on the GUI thread.
#include "platform/form/pending_messages.h"

#include <QCoreApplication>

namespace zandrel {
namespace {

long processingCount = 0;

}  // namespace

void ProcessPendingMessages() {
  ++processingCount;
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

long PendingMessageProcessingCount() {
  return processingCount;
}

}  // namespace zandrel
