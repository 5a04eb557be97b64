// The program's entry: the form runtime starts, the start routine runs, then the message loop.
#include "app/start_routine.h"
#include "platform/form/form_runtime.h"

int main(int /*argc*/, char** argv) {
  zandrel::FormRuntime runtime(argv[0]);
  zandrel::StartProgram(runtime);
  return runtime.RunMessageLoop();
}
