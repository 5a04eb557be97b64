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

namespace zandrel::test_support {

inline constexpr Rgb kTestRed{255, 0, 0};
inline constexpr Rgb kTestNavy{0, 0, 128};

// The names of the handlers that ran, in order.
inline std::vector<std::string>& Clicks() {
  static std::vector<std::string> clicks;
  return clicks;
}

inline UnitDescription TestUnit(std::string_view name, UnitType type, Rect geometry) {
  UnitDescription unit;
  unit.name = name;
  unit.type = type;
  unit.geometry = geometry;
  return unit;
}

inline UnitDescription TestLabel(std::string_view name, Rect geometry, const char* utf8Caption,
                                 Rgb colour, HorizontalAlignment horizontal,
                                 VerticalAlignment vertical) {
  UnitDescription unit = TestUnit(name, UnitType::kTransLabel, geometry);
  unit.caption = TextFromUtf8(utf8Caption);
  unit.textColour = colour;
  unit.horizontal = horizontal;
  unit.vertical = vertical;
  return unit;
}

inline UnitDescription TestButton(std::string_view name, Rect geometry, const char* utf8Caption,
                                  ClickHandler onClick) {
  UnitDescription unit = TestUnit(name, UnitType::kButton, geometry);
  unit.caption = TextFromUtf8(utf8Caption);
  unit.tabStop = TabStop::kYes;
  unit.onClick = onClick;
  return unit;
}

inline UnitDescription TestEditBox(std::string_view name, Rect geometry) {
  UnitDescription unit = TestUnit(name, UnitType::kEditBox, geometry);
  unit.textColour = Rgb{0, 0, 0};
  unit.backColour = Rgb{255, 255, 255};
  unit.tabStop = TabStop::kYes;
  return unit;
}

inline WindowDescription TestDescription() {
  WindowDescription window;
  window.title = TextFromUtf8("测试窗口   Title：x");
  window.clientWidth = 400;
  window.clientHeight = 300;
  window.outerWidth = 406;
  window.outerHeight = 329;
  window.units = {
      TestLabel("centred", {10, 10, 200, 24}, "居中ab", kTestRed, HorizontalAlignment::kCentre,
                VerticalAlignment::kCentre),
      TestLabel("left", {10, 40, 200, 24}, "靠左ab\r\n", kTestNavy, HorizontalAlignment::kLeft,
                VerticalAlignment::kCentre),
      TestLabel("rightBottom", {10, 70, 200, 24}, "右下ab", kTestRed, HorizontalAlignment::kRight,
                VerticalAlignment::kBottom),
      TestEditBox("edit1", {10, 100, 200, 24}),
      TestButton("wide", {220, 10, 80, 40}, "保存1024x1024", [] { Clicks().push_back("wide"); }),
      TestButton("short", {220, 60, 64, 24}, "加载", [] { Clicks().push_back("short"); }),
      TestUnit("picture", UnitType::kPicBox, {10, 130, 150, 150}),
      TestEditBox("edit2", {220, 100, 150, 24}),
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
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }

  template <typename Widget = QWidget>
  Widget& Unit(std::string_view name) {
    auto* unit = dynamic_cast<Widget*>(window_->FindUnit(name));
    if (unit == nullptr) {
      ADD_FAILURE() << "no unit " << name;
      std::abort();
    }
    return *unit;
  }

  char programPath_[32] = "zandrel_tests_platform_form";
  FormRuntime runtime_;
  std::unique_ptr<FormWindow> window_;
};

}  // namespace zandrel::test_support
