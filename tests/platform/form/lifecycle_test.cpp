// The runtime's life: what start sets up, the message loop, the normal exit's order, and the
// fatal error, after which no exit routine runs.
#include <cstdio>
#include <filesystem>
#include <new>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QMessageBox>

#include "platform/com/com_thread.h"
#include "platform/form/exit_routines.h"
#include "platform/form/form_runtime.h"
#include "platform/text/fatal.h"
#include "tests/platform/form/test_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

char programPath[] = "zandrel_tests_platform_form";

TEST(FormRuntimeTest, StartInitialisesComOnceAndOleIsUndoneAtTheEnd) {
  const int before = ComInitializationCount();
  {
    FormRuntime runtime(programPath);
    EXPECT_EQ(ComInitializationCount(), before + 1);
  }
  EXPECT_EQ(ComInitializationCount(), before);
}

TEST(FormRuntimeTest, StartMakesTheExecutablesFolderCurrentAndSetsTheCjkFont) {
  std::filesystem::current_path("/");
  FormRuntime runtime(programPath);
  EXPECT_EQ(std::filesystem::current_path(),
            std::filesystem::canonical("/proc/self/exe").parent_path());
  const QFont font = QApplication::font();
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
}

struct ExitObservation {
  bool ran = false;
  bool windowGone = false;
  int comCount = -1;
};
ExitObservation exitObservation;

void ObserveExit() {
  exitObservation.ran = true;
  exitObservation.windowGone = FindUnitInLiveWindows("edit1") == nullptr;
  exitObservation.comCount = ComInitializationCount();
}

TEST(FormRuntimeTest, ClosingTheLastWindowEndsTheLoopThenWindowsGoThenExitRoutinesRun) {
  const int before = ComInitializationCount();
  exitObservation = {};
  int loopResult = -1;
  {
    FormRuntime runtime(programPath);
    RegisterExitRoutine(&ObserveExit);
    runtime.CreateStartWindow(TestDescription());
    WhenLoopRuns([] {
      QWidget* edit = FindUnitInLiveWindows("edit1");
      edit->window()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
      edit->setFocus();
      QTest::keyClick(edit->window()->windowHandle(), Qt::Key_Escape);
    });
    loopResult = runtime.RunMessageLoop();
    EXPECT_TRUE(exitObservation.ran);
  }
  EXPECT_EQ(loopResult, 0);
  EXPECT_TRUE(exitObservation.windowGone);
  // OLE is still initialised while the exit routines run: it is undone last.
  EXPECT_EQ(exitObservation.comCount, before + 1);
  EXPECT_EQ(ComInitializationCount(), before);
}

void SayExitRoutineRan() {
  std::fputs("exit routine ran\n", stderr);
}

// In the child of a death test: starts the runtime with an exit routine and a timer that reports
// the error box and dismisses it, then does `fatal`.
template <typename Fatal>
void DieWithErrorBox(Fatal fatal) {
  FormRuntime runtime(programPath);
  RegisterExitRoutine(&SayExitRoutineRan);
  AnswerNextModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr) {
      std::fprintf(stderr, "box [%s] says [%s]\n", box->windowTitle().toUtf8().constData(),
                   box->text().toUtf8().constData());
      box->accept();
    }
  });
  fatal(runtime);
}

class FatalErrorTest : public ::testing::Test {
 protected:
  FatalErrorTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalErrorTest, ShowsTheErrorBoxThenExitsWithMinusOneRunningNoExitRoutine) {
  EXPECT_EXIT(DieWithErrorBox([](FormRuntime&) { FatalError("索引越界"); }),
              ::testing::ExitedWithCode(255),
              AllOf(HasSubstr("box [错误] says [索引越界]"), Not(HasSubstr("exit routine ran"))));
}

TEST_F(FatalErrorTest, AStartWindowThatCannotBeMadeIsFatal) {
  EXPECT_EXIT(
      DieWithErrorBox([](FormRuntime& runtime) {
        WindowDescription twoOfOneName = TestDescription();
        twoOfOneName.units.push_back(twoOfOneName.units.front());
        runtime.CreateStartWindow(twoOfOneName);
      }),
      ::testing::ExitedWithCode(255),
      AllOf(HasSubstr("box [错误] says [载入启动窗口失败]"), Not(HasSubstr("exit routine ran"))));
}

TEST_F(FatalErrorTest, AFailedAllocationIsFatal) {
  // The allocator calls the new handler when it finds no memory; calling it here stands for that
  // without exhausting the machine's memory.
  EXPECT_EXIT(DieWithErrorBox([](FormRuntime&) { std::get_new_handler()(); }),
              ::testing::ExitedWithCode(255),
              AllOf(HasSubstr("box [错误] says ["), Not(HasSubstr("exit routine ran"))));
}

}  // namespace
}  // namespace zandrel::test_support
