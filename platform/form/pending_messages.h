// Processing the window messages already waiting on the GUI thread.
#pragma once

namespace zandrel {

// Handles, one after the other, the events already queued for the Qt application and returns
// when none is left; a handler that one of them starts runs to its end inside this call. Does
// nothing while there is no application.
void ProcessPendingMessages();

// How many times ProcessPendingMessages has been called in this process (for tests).
long PendingMessageProcessingCount();

}  // namespace zandrel
