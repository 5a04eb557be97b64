// Exit routines: kept once each, run in the order of registration, then gone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/form/exit_routines.h"

namespace zandrel {
namespace {

// Collects the names of the exit routines that ran, in order, so that registration and running can
// be compared with an expected list. The routines take no arguments and therefore report through
// this one shared list, which each case must clear before it starts.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}

void First() {
  Ran().push_back("first");
}
void Second() {
  Ran().push_back("second");
}

TEST(ExitRoutinesTest, RegisteringTwiceKeepsOneEntryInItsFirstPlace) {
  struct Case {
    const char* name;
    std::vector<ExitRoutine> registrations;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {&First}, {"first"}},
      {"one twice", {&First, &First}, {"first"}},
      {"two in order", {&Second, &First}, {"second", "first"}},
      {"repeat keeps the first place", {&First, &Second, &First}, {"first", "second"}},
      {"null is ignored", {nullptr, &First}, {"first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ran().clear();
    // Registering First, Second, First leaves two entries, because the repeat neither adds one nor
    // moves First to the end.
    for (ExitRoutine routine : c.registrations) {
      RegisterExitRoutine(routine);
    }
    RunExitRoutines();
    EXPECT_EQ(Ran(), c.expected);
    // The list is empty afterwards: a second exit runs nothing.
    RunExitRoutines();
    // Had the routines stayed registered, the second run would have appended their names again.
    EXPECT_EQ(Ran(), c.expected);
  }
}

TEST(ExitRoutinesTest, ClearedRoutinesNeverRun) {
  Ran().clear();
  RegisterExitRoutine(&First);
  ClearExitRoutines();
  RunExitRoutines();
  EXPECT_TRUE(Ran().empty());
}

}  // namespace
}  // namespace zandrel
