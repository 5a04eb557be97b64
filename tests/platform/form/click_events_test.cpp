// Click events: the bound handler runs once per click, and a click queued while a handler
// processes pending messages runs to its end inside that call.
#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/form/pending_messages.h"
#include "tests/platform/form/test_window.h"

namespace zandrel::test_support {
namespace {

using ClickEventsTest = FormTest;

TEST_F(ClickEventsTest, EachClickCallsTheBoundHandlerOnce) {
  OpenTestWindow();
  Clicks().clear();
  QTest::mouseClick(&Unit("wide"), Qt::LeftButton);
  QTest::mouseClick(&Unit("short"), Qt::LeftButton);
  QTest::mouseClick(&Unit("short"), Qt::LeftButton);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"wide", "short", "short"}));
}

QPushButton* nestedTarget = nullptr;

// A handler that lets a click queued meanwhile run inside it, as a blocking request does.
void HandlerThatProcessesMessages() {
  Clicks().push_back("outer begins");
  QMetaObject::invokeMethod(nestedTarget, &QPushButton::click, Qt::QueuedConnection);
  ProcessPendingMessages();
  Clicks().push_back("outer ends");
}

TEST_F(ClickEventsTest, AClickWaitingDuringProcessPendingMessagesRunsInsideIt) {
  WindowDescription description;
  description.clientWidth = 200;
  description.clientHeight = 100;
  description.units = {
      UnitDescription::Button("outer", {0, 0, 80, 30}, TextFromUtf8("外"),
                              &HandlerThatProcessesMessages),
      UnitDescription::Button("inner", {0, 40, 80, 30}, TextFromUtf8("内"),
                              [] { Clicks().push_back("inner"); }),
  };
  window_ = FormWindow::Create(description);
  window_->ShowCentred();
  nestedTarget = &Unit<QPushButton>("inner");
  Clicks().clear();
  QTest::mouseClick(&Unit("outer"), Qt::LeftButton);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

}  // namespace
}  // namespace zandrel::test_support
