// The program's start routine, between the form runtime's start and its message loop.
#pragma once

#include "platform/form/form_runtime.h"

namespace zandrel {

// Makes the globals, registers FreeGlobals as the exit routine and opens the main window.
void StartProgram(FormRuntime& runtime);

}  // namespace zandrel
