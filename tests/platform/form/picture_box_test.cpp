// The picture property: drawn at its own size from the top-left corner, clipped, on the
// button-face colour; bytes that are not a picture leave only the back colour.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "platform/form/picture_box.h"
#include "platform/form/unit_properties.h"
#include "tests/platform/form/test_window.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using PictureBoxTest = FormTest;

// A picture of `size` in `format`: red, with a blue square at its top-left corner and a green
// one at its bottom-right corner.
Bytes Encoded(QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  painter.fillRect(0, 0, 10, 10, Qt::blue);
  painter.fillRect(size.width() - 10, size.height() - 10, 10, 10, Qt::green);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST_F(PictureBoxTest, DrawsThePictureAtItsOwnSizeFromTheTopLeftClippedOnButtonFace) {
  OpenTestWindow();
  auto& box = Unit<PictureBox>("picture");  // 150 x 150
  const QColor face = QApplication::palette().color(QPalette::Button);
  struct Probe {
    QPoint at;
    QColor expected;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<Probe> probes;
  };
  const Bytes png = Encoded({100, 50}, "PNG");
  const Case cases[] = {
      {"smaller PNG: back colour right of and below it",
       png,
       {{{2, 2}, Qt::blue},
        {{50, 25}, Qt::red},
        {{95, 45}, Qt::green},
        {{105, 20}, face},
        {{20, 60}, face},
        {{149, 149}, face}}},
      {"larger BMP: its top-left part only",
       Encoded({300, 300}, "BMP"),
       {{{2, 2}, Qt::blue}, {{149, 149}, Qt::red}}},
      {"empty bytes: no picture", Bytes(), {{{2, 2}, face}, {{50, 25}, face}}},
      {"not a picture: no picture", Bytes("not a picture at all", 20), {{{2, 2}, face}}},
      {"a truncated PNG: no picture", LeftBytes(png, 40), {{{2, 2}, face}, {{50, 25}, face}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A picture shown before is dropped whatever the new bytes hold.
    SetPicture("picture", png);
    SetPicture("picture", c.bytes);
    const QImage image = Grab(box);
    for (const Probe& probe : c.probes) {
      EXPECT_LE(ColourDistance(image.pixelColor(probe.at), probe.expected), 12)
          << probe.at.x() << "," << probe.at.y();
    }
  }
}

}  // namespace
}  // namespace zandrel::test_support
