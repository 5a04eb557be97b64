// The program as its own main() starts it, plus the report of its first paint: the measured side
// of the start-up figures.
#include <QApplication>
#include <QWidget>

#include "app/start_routine.h"
#include "bench/app/painted_report.h"
#include "platform/form/form_runtime.h"

int main(int /*argc*/, char** argv) {
  zandrel::FormRuntime runtime(argv[0]);
  zandrel::StartProgram(runtime);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) {
      zandrel::bench::ReportWhenPainted(*window);
    }
  }
  return runtime.RunMessageLoop();
}
