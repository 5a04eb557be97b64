// The form runtime's life: start, the start window, the message loop and the normal exit.
#pragma once

#include <memory>

#include "platform/form/window_description.h"

namespace zandrel {

class FormWindow;

class FormRuntime {
 public:
  // Starts the runtime: the Qt application (given no command line: the program reads none), OLE
  // as one COM initialisation on this thread, the executable's folder as the current directory,
  // the application font, and the fatal error box for failed checks and allocations.
  explicit FormRuntime(char* programPath);
  // Finishes the normal exit if the message loop did not, then closes the application; OLE is
  // uninitialised last.
  ~FormRuntime();

  FormRuntime(const FormRuntime&) = delete;
  FormRuntime& operator=(const FormRuntime&) = delete;

  // Creates the start window from `description` and shows it centred on the primary screen; a
  // description that cannot be built is the fatal error "载入启动窗口失败".
  void CreateStartWindow(const WindowDescription& description);

  // Runs the message loop until the program's last window has closed, then destroys the windows
  // and runs the exit routines. Gives the loop's exit code.
  int RunMessageLoop();

 private:
  void DestroyWindowsAndRunExitRoutines();

  struct Application;
  std::unique_ptr<Application> application_;
  std::unique_ptr<FormWindow> startWindow_;
  bool exited_ = false;
};

}  // namespace zandrel
