// The unit types as they draw: transparent single-line labels, centred edit boxes, wrapping
// buttons, and the edit box's content property.
#include <gtest/gtest.h>

#include <algorithm>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/form/unit_properties.h"
#include "platform/form/units.h"
#include "tests/platform/form/test_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using UnitsTest = FormTest;

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

// Rows of `area` that hold ink, grouped into bands of consecutive rows.
int InkBands(const QImage& image, QRect area, QColor background) {
  int bands = 0;
  bool inBand = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const bool ink = InkBounds(image, QRect(area.left(), y, area.width(), 1), background).isValid();
    if (ink && !inBand) {
      ++bands;
    }
    inBand = ink;
  }
  return bands;
}

TEST_F(UnitsTest, LabelsDrawTheirColourOnTheWindowAtTheirAlignment) {
  FormWindow& window = OpenTestWindow();
  const QImage image = Grab(window);
  struct Case {
    const char* name;
    QColor colour;
    Qt::Alignment alignment;
  };
  const Case cases[] = {
      {"centred", QColor(255, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter},
      {"left", QColor(0, 0, 128), Qt::AlignLeft | Qt::AlignVCenter},
      {"rightBottom", QColor(255, 0, 0), Qt::AlignRight | Qt::AlignBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect area = Unit(c.name).geometry();
    // Every pixel that differs at all from the window counts, antialiasing included.
    const QRect ink = InkBounds(image, area, ButtonFace(), 0);
    ASSERT_TRUE(ink.isValid());
    // Transparent: every pixel that is not ink is the window's own button-face colour, and the
    // ink is the label's colour, nothing else.
    bool sawTextColour = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (!ink.contains(x, y)) {
          ASSERT_EQ(pixel, ButtonFace()) << x << "," << y;
        }
        sawTextColour |= ColourDistance(pixel, c.colour) < 40;
      }
    }
    EXPECT_TRUE(sawTextColour);
    const int leftGap = ink.left() - area.left();
    const int rightGap = area.right() - ink.right();
    const int bottomGap = area.bottom() - ink.bottom();
    if (c.alignment & Qt::AlignHCenter) {
      EXPECT_LE(std::abs(leftGap - rightGap), 3);
    }
    if (c.alignment & Qt::AlignLeft) {
      EXPECT_LE(leftGap, 2);
    }
    if (c.alignment & Qt::AlignRight) {
      EXPECT_LE(rightGap, 2);
    }
    if (c.alignment & Qt::AlignBottom) {
      EXPECT_LE(bottomGap, 5);  // the font's descent below the glyphs
    }
  }
}

TEST_F(UnitsTest, LineBreakInALabelCaptionBreaksNothing) {
  FormWindow& window = OpenTestWindow();
  const QRect area = Unit("left").geometry();
  const QImage withBreak = Grab(window).copy(area);
  auto& label = Unit<TransLabel>("left");
  EXPECT_TRUE(label.caption().endsWith(QStringLiteral("\r\n")));
  // The same caption without its line break draws the same pixels: one line, nothing more.
  UnitDescription plain =
      UnitDescription::Label("plain", {0, 0, area.width(), area.height()}, TextFromUtf8("靠左ab"),
                             kTestNavy, HorizontalAlignment::kLeft, VerticalAlignment::kCentre);
  TransLabel reference(plain, &window);
  reference.setGeometry(area);
  label.hide();
  reference.show();
  const QImage withoutBreak = Grab(window).copy(area);
  EXPECT_EQ(withBreak, withoutBreak);
}

TEST_F(UnitsTest, ButtonCaptionWrapsOnlyWhenItDoesNotFit) {
  FormWindow& window = OpenTestWindow();
  struct Case {
    const char* name;
    int lines;
  };
  const Case cases[] = {{"wide", 2}, {"short", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& button = Unit<QPushButton>(c.name);
    EXPECT_FALSE(button.isDefault());
    EXPECT_FALSE(button.autoDefault());
    const QImage image = Grab(button);
    const QRect inside = button.rect().adjusted(4, 4, -4, -4);
    const QColor face = image.pixelColor(inside.topLeft());
    EXPECT_EQ(InkBands(image, inside, face), c.lines);
    // Wrapped, not cut: the caption keeps clear of the button's edges.
    const QRect ink = InkBounds(image, inside, face);
    EXPECT_GT(ink.left(), inside.left());
    EXPECT_LT(ink.right(), inside.right());
  }
  (void)window;
}

TEST_F(UnitsTest, EditBoxIsSunkenSingleLineWithCentredText) {
  OpenTestWindow();
  auto& edit = Unit<QLineEdit>("edit1");
  EXPECT_TRUE(edit.hasFrame());
  EXPECT_FALSE(edit.isReadOnly());
  EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  SetEditBoxContent("edit1", Text("WW"));
  const QImage image = Grab(edit);
  const QRect ink = InkBounds(image, edit.rect().adjusted(3, 3, -3, -3), QColor(255, 255, 255));
  ASSERT_TRUE(ink.isValid());
  EXPECT_LE(std::abs(ink.center().x() - edit.rect().center().x()), 2);
}

// Short ASCII goes in key by key; anything else as an input method commits it, which is how
// Chinese text and long pastes arrive.
void Type(QLineEdit& edit, const QString& text) {
  const bool keyByKey = text.size() < 100 && std::all_of(text.begin(), text.end(), [](QChar c) {
                          return c.unicode() >= 0x20 && c.unicode() < 0x7F;
                        });
  if (keyByKey) {
    QTest::keyClicks(&edit, text);
    return;
  }
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(&edit, &commit);
}

TEST_F(UnitsTest, EditBoxContentIsTheTextExactlyAsTyped) {
  OpenTestWindow();
  struct Case {
    const char* name;
    std::string typedUtf8;
    Text expected;
  };
  const std::string longLink = "http://x/" + std::string(33000, 'a');
  const Case cases[] = {
      {"empty", "", Text()},
      {"spaces only", "   ", Text("   ")},
      {"leading and trailing spaces", " a b ", Text(" a b ")},
      {"Chinese", "链接：http://a/#/m", TextFromUtf8("链接：http://a/#/m")},
      // One question mark per UTF-16 unit, as the code page conversion gives it.
      {"not in code page 936", "a\xF0\x9F\x98\x80z", Text("a??z")},
      {"longer than a line edit's default limit", longLink, Text(longLink)},
  };
  auto& edit = Unit<QLineEdit>("edit1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit.clear();
    edit.setFocus();
    Type(edit, QString::fromStdString(c.typedUtf8));
    EXPECT_EQ(EditBoxContent("edit1"), c.expected);
  }
}

TEST_F(UnitsTest, WritingEditBoxContentReplacesTheWholeText) {
  OpenTestWindow();
  const std::string longText(70000, 'x');
  const Text contents[] = {TextFromUtf8("D:\\封面"), Text(" "), Text(longText), Text()};
  SetEditBoxContent("edit2", Text("old text"));
  for (const Text& content : contents) {
    SCOPED_TRACE(content.size());
    SetEditBoxContent("edit2", content);
    EXPECT_EQ(EditBoxContent("edit2"), content);
  }
}

}  // namespace
}  // namespace zandrel::test_support
