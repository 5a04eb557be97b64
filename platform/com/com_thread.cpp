// The per-thread count of COM initialisations.
#include "platform/com/com_thread.h"

namespace zandrel {
namespace {

// Each thread has its own apartment on the original platform, so each keeps its own count.
thread_local int initializationCount = 0;

}  // namespace

HRESULT CoInitialize(void* /*reserved*/) {
  ++initializationCount;
  return initializationCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (initializationCount > 0) {
    --initializationCount;
  }
}

int ComInitializationCount() {
  return initializationCount;
}

}  // namespace zandrel
