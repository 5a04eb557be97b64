// A fixture with the program started as its start routine starts it, the window open and active.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/start_routine.h"
#include "platform/com/com_thread.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {

class AppWindowTest : public ::testing::Test {
 protected:
  AppWindowTest() : comBefore_(ComInitializationCount()), runtime_(programPath_) {
    StartProgram(runtime_);
    window_ = Unit("编辑框1").window();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
  }

  static QWidget& Unit(std::string_view name) {
    return RequireUnit(FindUnitInLiveWindows(name), name);
  }

  char programPath_[20] = "zandrel_tests_app";
  // Declared ahead of runtime_, as member order decides initialisation: the count must be taken
  // before the program adds to it.
  int comBefore_;
  FormRuntime runtime_;
  QWidget* window_ = nullptr;
};

}  // namespace zandrel::test_support
