// The program's exit routines, run once at normal exit after its windows are destroyed.
#pragma once

namespace zandrel {

using ExitRoutine = void (*)();

// Adds `routine` to the end of the list; one already in the list stays where it is, once.
void RegisterExitRoutine(ExitRoutine routine);

// Runs the routines in the order of their registration and empties the list.
void RunExitRoutines();

// Empties the list without running anything: after a fatal error no exit routine runs.
void ClearExitRoutines();

}  // namespace zandrel
