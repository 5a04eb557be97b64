// The main window as the program opens it: its twelve units, captions, colours and alignments,
// the placeholder picture, the window's frame and position.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/embedded_assets.h"
#include "platform/form/picture_box.h"
#include "platform/form/units.h"
#include "tests/app/app_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using MainWindowTest = AppWindowTest;

// Checks the freshly opened window against a hand-written table of what it should hold.
// MainWindowUnits() gives one row per unit, and the tests look the live widget up by the row's
// name with Unit() and compare its Qt state with the row. Kind picks the checks a row gets and
// lets the label and button tests skip the other rows. The label and placeholder tests go further
// and read pixels from Grab(), so they cover what is drawn and not just what is set.
enum class Kind { kLabel, kEditBox, kButton, kPicture };

// Geometry is relative to the window's client area, as Qt reports it for a child widget. The
// caption is compared for labels and buttons; an edit box is checked to be empty instead, and a
// picture row is checked for its type and the common properties.
struct UnitCase {
  const char* name;
  Kind kind;
  QRect geometry;
  QString caption;
  QColor colour;  // labels only
  // Compared in full for labels and by its horizontal part for edit boxes; the value in button and
  // picture rows is not read.
  Qt::Alignment alignment;
  // True stands for any focus policy other than Qt::NoFocus.
  bool tabStop;
};

// A default-constructed QColor is invalid, which marks rows without a text colour of their own.
const QColor kNone;

// Row order matters: the first test compares row i with the window's i-th child widget, so a row
// moved here fails even when its values are right.
std::vector<UnitCase> MainWindowUnits() {
  const auto u = [](const char* s) { return QString::fromUtf8(s); };
  const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
  return {
      {"透明标签5",
       Kind::kLabel,
       {216, 224, 192, 24},
       u("加载成功左侧的图会变化"),
       QColor(0, 0, 128),
       centre,
       false},
      {"透明标签4",
       Kind::kLabel,
       {214, 248, 192, 24},
       u("不选择保存路径默认保存到桌面"),
       QColor(255, 0, 255),
       centre,
       false},
      {"透明标签3",
       Kind::kLabel,
       {224, 272, 184, 24},
       u("有些封面的分辨率不是1024x1024\r\n"),
       QColor(128, 0, 128),
       Qt::AlignLeft | Qt::AlignVCenter,
       false},
      {"透明标签2",
       Kind::kLabel,
       {8, 48, 376, 16},
       u("链接格式：http://music.example/#/m/playlist?id=92297038"),
       QColor(255, 0, 0),
       centre,
       false},
      {"按钮4", Kind::kButton, {328, 72, 64, 24}, u("另存为"), kNone, centre, true},
      {"编辑框2", Kind::kEditBox, {8, 72, 296, 24}, u(""), kNone, Qt::AlignHCenter, true},
      {"透明标签1",
       Kind::kLabel,
       {216, 296, 200, 16},
       u("提示：保存图片可能稍有卡顿现象。"),
       QColor(255, 0, 0),
       Qt::AlignRight | Qt::AlignBottom,
       false},
      {"按钮3", Kind::kButton, {272, 176, 80, 40}, u("保存1024x1024"), kNone, centre, true},
      {"按钮2", Kind::kButton, {272, 136, 80, 32}, u("保存200x200"), kNone, centre, true},
      {"图片框1", Kind::kPicture, {8, 112, 200, 200}, u(""), kNone, {}, false},
      {"编辑框1", Kind::kEditBox, {8, 16, 296, 24}, u(""), kNone, Qt::AlignHCenter, true},
      {"按钮1", Kind::kButton, {328, 16, 64, 24}, u("加载"), kNone, centre, true},
  };
}

// The window's background colour, which the label test counts as "no ink".
QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

TEST_F(MainWindowTest, HoldsTheTwelveUnitsInDescriptionOrderWhereTheyBelong) {
  const std::vector<UnitCase> units = MainWindowUnits();
  std::vector<QWidget*> children;
  for (QObject* child : window_->children()) {
    // Children that are not widgets are dropped by the cast, and widgets that are windows
    // themselves, such as dialogs, are left out, so what remains are the units placed on the
    // window.
    if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow()) {
      children.push_back(widget);
    }
  }
  // Must stop the test on a mismatch, since the loop below indexes children by the table's
  // positions.
  ASSERT_EQ(children.size(), units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const UnitCase& c = units[i];
    SCOPED_TRACE(c.name);
    QWidget& unit = Unit(c.name);
    EXPECT_EQ(children[i], &unit);
    EXPECT_EQ(unit.geometry(), c.geometry);
    EXPECT_TRUE(unit.isVisible());
    EXPECT_TRUE(unit.isEnabled());
    EXPECT_EQ(unit.focusPolicy() != Qt::NoFocus, c.tabStop);
    switch (c.kind) {
      case Kind::kLabel: {
        auto* label = dynamic_cast<TransLabel*>(&unit);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->caption(), c.caption);
        EXPECT_EQ(label->alignment(), c.alignment);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.colour);
        break;
      }
      case Kind::kButton: {
        auto* button = dynamic_cast<QPushButton*>(&unit);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.caption);
        // In a dialog, Enter pressed in an edit box would click a default or auto-default button.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        break;
      }
      case Kind::kEditBox: {
        auto* edit = dynamic_cast<QLineEdit*>(&unit);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        // A QLineEdit's alignment also carries a vertical flag, while the rows name just the
        // horizontal one, so the vertical part is masked off.
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 0));
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 255, 255));
        EXPECT_TRUE(edit->hasFrame());
        break;
      }
      case Kind::kPicture:
        EXPECT_NE(dynamic_cast<PictureBox*>(&unit), nullptr);
        break;
    }
  }
  // No two units overlap.
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Starting at i + 1 takes each pair once. Touching edges do not count as overlap: 透明标签5 covers
    // rows 224 to 247 and 透明标签4 starts at 248. The table is tested here, and the loop above has
    // tied it to the live widgets.
    for (std::size_t j = i + 1; j < units.size(); ++j) {
      EXPECT_FALSE(units[i].geometry.intersects(units[j].geometry))
          << units[i].name << " and " << units[j].name;
    }
  }
}

TEST_F(MainWindowTest, LabelsDrawOnlyTheirColourOnTheWindowAndEveryCaptionFits) {
  const QImage image = Grab(*window_);
  for (const UnitCase& c : MainWindowUnits()) {
    if (c.kind != Kind::kLabel) {
      continue;
    }
    SCOPED_TRACE(c.name);
    QWidget& unit = Unit(c.name);
    // QFontInfo tells the font really used after matching, where QFont would just repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(unit.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    // The caption of 透明标签3 ends in a line break, which has no place in a one-line width.
    const QString oneLine = QString(c.caption).remove(QStringLiteral("\r\n"));
    EXPECT_LE(QFontMetrics(unit.font()).horizontalAdvance(oneLine), c.geometry.width());
    // Transparent around the glyphs, which come in the label's colour.
    bool sawColour = false;
    int inkPixels = 0;
    // QRect's bottom() and right() are the last pixel inside, hence <=: 透明标签2 with top 48 and
    // height 16 is read from row 48 to 63.
    for (int y = c.geometry.top(); y <= c.geometry.bottom(); ++y) {
      for (int x = c.geometry.left(); x <= c.geometry.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // A near match is enough, because antialiased glyph edges blend the label's colour with
        // the background.
        sawColour |= ColourDistance(pixel, c.colour) < 60;
        inkPixels += pixel != ButtonFace() ? 1 : 0;
      }
    }
    EXPECT_TRUE(sawColour);
    // The floor grows with the caption: the 16 characters of 透明标签1 need more than 320 inked
    // pixels.
    EXPECT_GT(inkPixels, 20 * oneLine.size());  // real glyphs, not a blank line or boxes cut off
  }
}

TEST_F(MainWindowTest, ButtonCaptionsFitTheirButtons) {
  for (const UnitCase& c : MainWindowUnits()) {
    if (c.kind != Kind::kButton) {
      continue;
    }
    SCOPED_TRACE(c.name);
    QWidget& unit = Unit(c.name);
    // Leaves 3 pixels on each side for the button's border, so a 64x24 button offers 58x18 to its
    // caption.
    const QRect inside = unit.rect().adjusted(3, 3, -3, -3);
    // With word wrap the caption may take several lines. The returned rectangle can be larger than
    // the one passed in, and that is how a caption too big for its button shows up.
    const QRect needed = QFontMetrics(unit.font())
                             .boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, c.caption);
    EXPECT_TRUE(inside.contains(needed)) << needed.width() << "x" << needed.height();
  }
}

TEST_F(MainWindowTest, ShowsThePlaceholderPictureAtStart) {
  // The embedded file read by Qt's own JPEG reader, apart from the picture box's decoding.
  const std::span<const std::uint8_t> file = PlaceholderPicture();
  QImage placeholder = QImage::fromData(file.data(), static_cast<int>(file.size()), "JPEG");
  // Stops here on another size, since the loop below reads pixels up to 196 in both directions.
  ASSERT_EQ(placeholder.size(), QSize(200, 200));
  placeholder = placeholder.convertToFormat(QImage::Format_RGB32);
  const QImage shown = Grab(Unit("图片框1"));
  long totalDistance = 0;
  // Every fourth pixel both ways gives 50 x 50 samples.
  for (int y = 0; y < 200; y += 4) {
    for (int x = 0; x < 200; x += 4) {
      totalDistance += ColourDistance(shown.pixelColor(x, y), placeholder.pixelColor(x, y));
    }
  }
  // An average, not an exact match, since two JPEG decoders may round differently. The summed
  // distance has to stay below 15000.
  EXPECT_LT(totalDistance / (50 * 50), 6);
}

TEST_F(MainWindowTest, HasItsTitleAFixedClientAreaAndOpensCentred) {
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("Zandrel   By：Quorbel"));
  EXPECT_EQ(window_->size(), QSize(417, 323));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_FALSE(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_EQ(window_->windowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // What is centred is a 423x352 rectangle, 6 wider and 29 taller than the client area. On a
  // 1920x1080 screen at the origin the position would be (748, 364), the halves rounded down.
  EXPECT_EQ(window_->pos(), QPoint(screen.left() + (screen.width() - 423) / 2,
                                   screen.top() + (screen.height() - 352) / 2));
}

}  // namespace
}  // namespace zandrel::test_support
