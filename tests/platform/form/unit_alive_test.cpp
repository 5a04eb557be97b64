// Whether a unit is still there for the program: in an open window, not in a closed one that
// the runtime has not destroyed yet.
#include <gtest/gtest.h>

#include "platform/form/unit_properties.h"
#include "tests/platform/form/test_window.h"

namespace zandrel::test_support {
namespace {

using UnitAliveTest = FormTest;

TEST_F(UnitAliveTest, OnlyUnitsOfOpenWindowsAreAlive) {
  EXPECT_FALSE(UnitAlive("picture"));  // no window yet
  FormWindow& window = OpenTestWindow();
  struct Case {
    const char* name;
    bool alive;
  };
  const Case open[] = {{"picture", true}, {"edit1", true}, {"no such unit", false}};
  for (const Case& c : open) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnitAlive(c.name), c.alive);
  }
  window.close();
  ASSERT_NE(window.FindUnit("picture"), nullptr);
  EXPECT_FALSE(UnitAlive("picture"));
  EXPECT_FALSE(UnitAlive("edit1"));
}

}  // namespace
}  // namespace zandrel::test_support
