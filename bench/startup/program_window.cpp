// The program's side of the start-up benchmark: the program's own start, linked as the program
// is, with the report of its first paint.
#include "app/start_routine.h"
#include "bench/startup/first_paint.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"

int main(int /*argc*/, char** argv) {
  zandrel::FormRuntime runtime(argv[0]);
  zandrel::StartProgram(runtime);
  zandrel::bench::ReportFirstPaint(zandrel::FindUnitInLiveWindows("编辑框1")->window());
  return runtime.RunMessageLoop();
}
