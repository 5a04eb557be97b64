// The program's exit routines, run once at normal exit after its windows are destroyed.
#include "platform/form/exit_routines.h"

#include <algorithm>
#include <vector>

namespace zandrel {
namespace {

std::vector<ExitRoutine>& Routines() {
  static std::vector<ExitRoutine> routines;
  return routines;
}

}  // namespace

void RegisterExitRoutine(ExitRoutine routine) {
  std::vector<ExitRoutine>& routines = Routines();
  if (routine != nullptr &&
      std::find(routines.begin(), routines.end(), routine) == routines.end()) {
    routines.push_back(routine);
  }
}

void RunExitRoutines() {
  // Taken out first, so that a routine which registers another cannot make this loop endless.
  const std::vector<ExitRoutine> routines = std::move(Routines());
  Routines().clear();
  for (ExitRoutine routine : routines) {
    routine();
  }
}

void ClearExitRoutines() {
  Routines().clear();
}

}  // namespace zandrel
