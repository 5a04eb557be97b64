// The program's life: the globals at start, the keys that do and do not close the window, and
// the normal exit: windows gone, then FreeGlobals once, then OLE undone last.
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>

#include "app/globals.h"
#include "platform/form/exit_routines.h"
#include "tests/app/app_window.h"
#include "tests/support/loaded_library.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using LifecycleTest = AppWindowTest;

struct AtExit {
  int runs = 0;
  bool windowGone = false;
  bool regexGone = false;
  int comCount = -1;
};
AtExit atExit;

// Registered after FreeGlobals, so it sees what FreeGlobals left.
void ObserveExit() {
  ++atExit.runs;
  atExit.windowGone = FindUnitInLiveWindows("编辑框1") == nullptr;
  atExit.regexGone = coverRegex == nullptr;
  atExit.comCount = ComInitializationCount();
}

TEST_F(LifecycleTest, StartMakesTheRegexObjectWithItsComInitialisationAndEmptyGlobals) {
  ASSERT_NE(coverRegex, nullptr);
  // OLE by the runtime, plus the object's own.
  EXPECT_EQ(ComInitializationCount(), comBefore_ + 2);
  EXPECT_EQ(coverRegex->MatchCount(), 0);
  for (const Text* text : {&stem1024, &dataSrcUrl, &stem200, &srcUrl, &pageUrl, &pageText}) {
    EXPECT_TRUE(text->empty());
  }
  EXPECT_TRUE(bytes1024.empty());
  EXPECT_TRUE(bytes200.empty());
  EXPECT_EQ(matchIndex, 0);
}

TEST_F(LifecycleTest, EscapeFromAnEditBoxClosesTheWindowAndTheProgramExitsInOrder) {
  atExit = {};
  RegisterExitRoutine(&ObserveExit);
  srcUrl = Text("http://music.example/a.jpg");
  bytes200 = Bytes("\xFF\xD8", 2);
  WhenLoopRuns([] {
    Unit("编辑框1").setFocus();
    QTest::keyClick(Unit("编辑框1").window()->windowHandle(), Qt::Key_Escape);
  });
  EXPECT_EQ(runtime_.RunMessageLoop(), 0);
  EXPECT_EQ(atExit.runs, 1);
  EXPECT_TRUE(atExit.windowGone);
  EXPECT_TRUE(atExit.regexGone);
  EXPECT_TRUE(srcUrl.empty());
  EXPECT_TRUE(bytes200.empty());
  // FreeGlobals undid the object's COM initialisation; the runtime's own is still there.
  EXPECT_EQ(atExit.comCount, comBefore_ + 1);
}

TEST_F(LifecycleTest, ShiftEscapeAndEnterLeaveTheWindowOpenAndClickNothing) {
  for (const char* focus : {"编辑框1", "编辑框2", "按钮1", "按钮2", "按钮3", "按钮4"}) {
    SCOPED_TRACE(focus);
    QWidget& unit = Unit(focus);
    unit.setFocus();
    QTest::keyClick(window_->windowHandle(), Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Return);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &unit);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Esc itself, from a button this time, does close it.
  Unit("按钮4").setFocus();
  QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
}

// The window needs no network: libcurl, and the many libraries it brings, come with the first
// request. In a process of its own, so that no earlier test has made one.
TEST_F(LifecycleTest, TheWindowOpensWithoutTheNetworkLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LibraryLoaded("libcurl.so.4") ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(LifecycleTest, TabCyclesTheSixTabStops) {
  const char* order[] = {"按钮4", "编辑框2", "按钮3", "按钮2", "编辑框1", "按钮1"};
  Unit(order[0]).setFocus();
  for (std::size_t i = 1; i <= std::size(order); ++i) {
    QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Unit(order[i % std::size(order)])) << i;
  }
  for (std::size_t i = std::size(order); i > 0; --i) {
    QTest::keyClick(window_->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &Unit(order[i - 1])) << i;
  }
}

}  // namespace
}  // namespace zandrel::test_support
