// The window itself: title, fixed size, frame, position, and its keys.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScreen>

#include "tests/platform/form/test_window.h"

namespace zandrel::test_support {
namespace {

using WindowTest = FormTest;

// Opens the sample window afresh and checks its frame, placement and keyboard handling. Size
// checks compare against the 400 x 300 client area, while placement uses the 406 x 329 outer size.
// Keys are sent to the native window handle rather than to a widget, so they take Qt's normal
// route to whichever unit has the focus. That is why the key tests set the focus first.
TEST_F(WindowTest, HasItsTitleAFixedSizeAMinimiseBoxAndNoMaximiseBox) {
  FormWindow& window = OpenTestWindow();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("测试窗口   Title：x"));
  EXPECT_EQ(window.size(), QSize(400, 300));
  EXPECT_EQ(window.minimumSize(), QSize(400, 300));
  EXPECT_EQ(window.maximumSize(), QSize(400, 300));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
  window.resize(500, 400);
  EXPECT_EQ(window.size(), QSize(400, 300));
}

TEST_F(WindowTest, OpensCentredOnThePrimaryScreenByItsOuterSize) {
  FormWindow& window = OpenTestWindow();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The position of a top-level widget includes its frame, hence the outer size. On a 1920 x 1080
  // screen at the origin this gives x = (1920 - 406) / 2 = 757 and y = (1080 - 329) / 2 = 375,
  // rounded down.
  EXPECT_EQ(window.pos(), QPoint(screen.left() + (screen.width() - 406) / 2,
                                 screen.top() + (screen.height() - 329) / 2));
}

TEST_F(WindowTest, UnitsWithoutATabStopTakeNoFocus) {
  OpenTestWindow();
  for (const char* name : {"centred", "left", "rightBottom", "picture"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Unit(name).focusPolicy(), Qt::NoFocus);
  }
}

TEST_F(WindowTest, TabAndShiftTabCycleTheTabStopsInDescriptionOrder) {
  FormWindow& window = OpenTestWindow();
  const std::vector<std::string> order = {"edit1", "wide", "short", "edit2"};
  Unit(order.front()).setFocus();
  // Starting from edit1, four tabs reach wide, short, edit2 and, as 4 % 4 is 0, edit1 again.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Unit(order[i % order.size()])) << "tab " << i;
  }
  // This relies on the first loop having ended on edit1: going back gives edit2, short, wide and
  // edit1.
  for (std::size_t i = order.size(); i > 0; --i) {
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &Unit(order[i - 1])) << "back tab " << i;
  }
}

TEST_F(WindowTest, EscapeWithoutModifiersClosesFromWhicheverUnitHasTheFocus) {
  struct Case {
    const char* focus;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  };
  const Case cases[] = {
      {"edit1", Qt::NoModifier, true},     {"wide", Qt::NoModifier, true},
      {"edit2", Qt::NoModifier, true},     {"edit1", Qt::ShiftModifier, false},
      {"short", Qt::ShiftModifier, false}, {"edit1", Qt::ControlModifier, false},
      {"edit2", Qt::AltModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.focus) + " modifiers " + std::to_string(c.modifiers.toInt()));
    // A closing case leaves its window hidden, so each case gets a new one. The fixture still owns
    // the closed window, which keeps the visibility check below valid.
    FormWindow& window = OpenTestWindow();
    Unit(c.focus).setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape, c.modifiers);
    EXPECT_EQ(window.isVisible(), !c.closes);
  }
}

TEST_F(WindowTest, EnterClicksNothingAndKeepsTheFocus) {
  FormWindow& window = OpenTestWindow();
  Clicks().clear();
  for (const char* focus : {"edit1", "wide", "short", "edit2"}) {
    SCOPED_TRACE(focus);
    Unit(focus).setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    // The keypad key has its own key code and arrives with the keypad modifier, so both Enter keys
    // are tried on each tab stop.
    QTest::keyClick(window.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), &Unit(focus));
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace zandrel::test_support
