// A window description with one unit of every type, and a fixture with the runtime started.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/codepage/codepage.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"
#include "platform/form/window_description.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {

// The label tests compare drawn pixels with these same values written out as QColor, so a change
// here has to be made there too.
inline constexpr Rgb kTestRed{255, 0, 0};
inline constexpr Rgb kTestNavy{0, 0, 128};

// The names of the handlers that ran, in order.
inline std::vector<std::string>& Clicks() {
  // Being static in an inline function, the list is one object shared by all files that include
  // this header. It is never emptied by itself; tests clear it before they click.
  static std::vector<std::string> clicks;
  return clicks;
}

inline WindowDescription TestDescription() {
  WindowDescription window;
  window.title = TextFromUtf8("测试窗口   Title：x");
  window.clientWidth = 400;
  window.clientHeight = 300;
  window.outerWidth = 406;
  window.outerHeight = 329;
  using H = HorizontalAlignment;
  using V = VerticalAlignment;
  using U = UnitDescription;
  // Other tests rely on these names, sizes and captions. The caption of "wide" must need two lines
  // in 80 x 40 and that of "short" one line in 64 x 24, and the picture probes reach pixel 149,149
  // of the 150 x 150 box. Names must differ, as a start window with a repeated name is a fatal
  // error.
  window.units = {
      U::Label("centred", {10, 10, 200, 24}, TextFromUtf8("居中ab"), kTestRed, H::kCentre,
               V::kCentre),
      U::Label("left", {10, 40, 200, 24}, TextFromUtf8("靠左ab\r\n"), kTestNavy, H::kLeft,
               V::kCentre),
      U::Label("rightBottom", {10, 70, 200, 24}, TextFromUtf8("右下ab"), kTestRed, H::kRight,
               V::kBottom),
      U::EditBox("edit1", {10, 100, 200, 24}),
      U::Button("wide", {220, 10, 80, 40}, TextFromUtf8("保存1024x1024"),
                [] { Clicks().push_back("wide"); }),
      U::Button("short", {220, 60, 64, 24}, TextFromUtf8("加载"),
                [] { Clicks().push_back("short"); }),
      U::Of("picture", UnitType::kPicBox, {10, 130, 150, 150}),
      U::EditBox("edit2", {220, 100, 150, 24}),
  };
  return window;
}

// Each test starts the runtime afresh: CTest runs every test in a process of its own.
class FormTest : public ::testing::Test {
 protected:
  FormTest() : runtime_(programPath_) {}

  FormWindow& OpenTestWindow() {
    window_ = FormWindow::Create(TestDescription());
    window_->ShowCentred();
    window_->activateWindow();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Waiting here lets tests grab pixels and send keys straight away.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }

  template <typename Widget = QWidget>
  Widget& Unit(std::string_view name) {
    // Needs a window: `window_` is null until OpenTestWindow or the test itself fills it.
    return RequireUnit<Widget>(window_->FindUnit(name), name);
  }

  // The order of these members matters. The path is ready before the runtime takes it, and the
  // window, declared last, is destroyed while the runtime still exists.
  char programPath_[32] = "zandrel_tests_platform_form";
  FormRuntime runtime_;
  std::unique_ptr<FormWindow> window_;
};

}  // namespace zandrel::test_support
