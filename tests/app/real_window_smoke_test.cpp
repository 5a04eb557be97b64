// The real window on a real X server (run under xvfb-run by CTest): it opens, is drawn with its
// captions, and closes with Esc. Under the offscreen platform it checks the same.
#include <cstdlib>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/app/app_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using RealWindowSmokeTest = AppWindowTest;

TEST_F(RealWindowSmokeTest, OpensDrawnAndClosesWithEscape) {
  if (std::getenv("DISPLAY") != nullptr && QGuiApplication::platformName() != "offscreen") {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->size(), QSize(417, 323));
  const QImage image = Grab(*window_);
  // Drawn: the red link-format caption and the placeholder are there.
  const QRect caption =
      InkBounds(image, QRect(8, 48, 376, 16), QApplication::palette().color(QPalette::Button));
  EXPECT_GT(caption.width(), 200);
  if (const char* path = std::getenv("ZANDREL_SCREENSHOT")) {
    image.save(QString::fromUtf8(path));
  }
  Unit("编辑框1").setFocus();
  QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace zandrel::test_support
