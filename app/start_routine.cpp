// The program's start routine, between the form runtime's start and its message loop.
#include "app/start_routine.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "platform/form/exit_routines.h"

namespace zandrel {

void StartProgram(FormRuntime& runtime) {
  InitGlobals();
  RegisterExitRoutine(&FreeGlobals);
  runtime.CreateStartWindow(MainWindowDescription());
}

}  // namespace zandrel
