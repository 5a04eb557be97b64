// The picture property with a picture of every kind the box reads, an animation that plays as the
// event loop runs, and corrupt, truncated and oversized files, which leave the box empty.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "platform/form/picture_box.h"
#include "platform/form/unit_properties.h"
#include "tests/platform/form/test_window.h"
#include "tests/platform/picture/fixtures.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using PictureKindsTest = FormTest;
using FixtureBytes = testing::Bytes;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

void Write(const FixtureBytes& bytes) {
  SetPicture("picture", Bytes(bytes));
}

// The 16 x 16 quadrants as a 24-bit PCX: each scan line its red, green and blue planes in turn.
FixtureBytes QuadrantsPcx() {
  const QImage image = testing::Quadrants();
  std::vector<FixtureBytes> lines;
  for (int y = 0; y < image.height(); ++y) {
    FixtureBytes line;
    for (int shift : {16, 8, 0}) {  // red, green, blue within a QRgb
      for (int x = 0; x < image.width(); ++x) {
        line.push_back(static_cast<std::uint8_t>(image.pixel(x, y) >> shift));
      }
    }
    lines.push_back(std::move(line));
  }
  return testing::MakePcx(
      {.width = 16, .height = 16, .bitsPerPixel = 8, .planes = 3, .bytesPerLine = 16}, lines);
}

struct KindCase {
  std::string name;
  FixtureBytes bytes;
};

// One small picture of every kind: four 8 x 8 blocks (red, green / blue, white), except the GIF,
// whose first frame is one red pixel.
std::vector<KindCase> StillPictures() {
  const QImage quadrants = testing::Quadrants();
  return {
      {"jpeg", EncodeJpeg(quadrants, testing::JpegColour::kYCbCr, testing::JpegScans::kBaseline)},
      {"png", testing::EncodeWithQt(quadrants, "png")},
      {"bmp", testing::EncodeWithQt(quadrants, "bmp")},
      {"icon", testing::MakeIconFile({quadrants}, 1)},
      {"pcx", QuadrantsPcx()},
      {"gif", testing::MakeGif(testing::GifFrames::kOne)},
  };
}

// A picture that covers the whole 150 x 150 box, written before each case so that what is left
// of it shows when a write fails to drop it.
FixtureBytes CoveringPicture() {
  QImage black(150, 150, QImage::Format_ARGB32);
  black.fill(Qt::black);
  return testing::EncodeWithQt(black, "png");
}

struct Probe {
  QPoint at;
  QColor expected;
};

void ExpectShows(QWidget& box, const std::vector<Probe>& probes, int tolerance) {
  const QImage shown = Grab(box);
  for (const Probe& probe : probes) {
    EXPECT_LE(ColourDistance(shown.pixelColor(probe.at), probe.expected), tolerance)
        << probe.at.x() << "," << probe.at.y();
  }
}

// Every pixel of the box in the button-face colour.
bool ShowsOnlyButtonFace(QWidget& box) {
  const QImage shown = Grab(box);
  const QColor face = ButtonFace();
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixelColor(x, y) != face) {
        return false;
      }
    }
  }
  return true;
}

TEST_F(PictureKindsTest, ShowsAPictureOfEveryKindAtItsOwnSizeFromTheTopLeft) {
  OpenTestWindow();
  auto& box = Unit<PictureBox>("picture");
  const QColor face = ButtonFace();
  const std::vector<Probe> quadrants = {{{4, 4}, kRed},     {{12, 4}, kGreen}, {{4, 12}, kBlue},
                                        {{12, 12}, kWhite}, {{0, 0}, kRed},    {{15, 15}, kWhite},
                                        {{16, 4}, face},    {{4, 16}, face},   {{16, 16}, face},
                                        {{100, 60}, face},  {{149, 149}, face}};
  const std::vector<Probe> onePixel = {
      {{0, 0}, kRed}, {{1, 0}, face}, {{0, 1}, face}, {{149, 149}, face}};
  for (const KindCase& c : StillPictures()) {
    SCOPED_TRACE(c.name);
    Write(CoveringPicture());
    Write(c.bytes);
    EXPECT_TRUE(box.HasPicture());
    const bool isGif = c.name == "gif";
    // JPEG's loss stays small inside blocks of one colour, and at their edges.
    ExpectShows(box, isGif ? onePixel : quadrants, c.name == "jpeg" ? 60 : 12);
  }
}

bool TopLeftBecomes(QWidget& box, QColor colour) {
  return QTest::qWaitFor([&] { return ColourDistance(Grab(box).pixelColor(0, 0), colour) <= 12; },
                         2000);
}

TEST_F(PictureKindsTest, PlaysAnAnimatedGifAsTheEventLoopRunsAndStopsWhenItIsReplaced) {
  OpenTestWindow();
  auto& box = Unit<PictureBox>("picture");
  Write(CoveringPicture());
  Write(testing::MakeGif(testing::GifFrames::kTwo));
  ASSERT_TRUE(box.HasPicture());
  ExpectShows(box, {{{0, 0}, kRed}, {{1, 1}, ButtonFace()}}, 12);
  // Red for 100 ms, blue for 200 ms, then round again.
  EXPECT_TRUE(TopLeftBecomes(box, kBlue));
  EXPECT_TRUE(TopLeftBecomes(box, kRed));
  EXPECT_TRUE(TopLeftBecomes(box, kBlue));

  // The old animation neither paints nor keeps the box busy once its picture is gone.
  Write(FixtureBytes());
  EXPECT_FALSE(box.HasPicture());
  QTest::qWait(400);
  EXPECT_TRUE(ShowsOnlyButtonFace(box));
}

FixtureBytes FirstHalf(const FixtureBytes& bytes) {
  return FixtureBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

TEST_F(PictureKindsTest, CorruptTruncatedAndOversizedFilesLeaveNoPicture) {
  OpenTestWindow();
  auto& box = Unit<PictureBox>("picture");
  std::vector<KindCase> cases = {
      {"png claiming 100000 x 100000", testing::ReadTestData("picture/png_100000x100000.png")},
      {"jpeg claiming 65500 x 65500", testing::ReadTestData("picture/jpeg_65500x65500.jpg")},
      {"gif claiming 65535 x 65535", testing::ReadTestData("picture/gif_65535x65535.gif")},
      {"bmp claiming 100000 x 100000", testing::ReadTestData("picture/bmp_100000x100000.bmp")},
      {"icon whose bitmap claims 100000 x 100000",
       testing::ReadTestData("picture/ico_100000x100000_in_its_bitmap.ico")},
      {"pcx claiming 65536 x 65536", testing::ReadTestData("picture/pcx_65536x65536.pcx")},
      {"png whose pixels are not zlib", testing::ReadTestData("picture/png_idat_not_zlib.png")},
      {"pcx whose run goes past its end", testing::ReadTestData("picture/pcx_run_past_end.pcx")},
      {"icon whose entry lies past its end",
       testing::ReadTestData("picture/ico_entry_past_end.ico")},
      {"animated gif cut in half", FirstHalf(testing::MakeGif(testing::GifFrames::kTwo))},
  };
  for (const KindCase& still : StillPictures()) {
    cases.push_back({still.name + " cut in half", FirstHalf(still.bytes)});
  }
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.bytes.size(), 8u) << "fixture missing";
    Write(CoveringPicture());
    Write(c.bytes);
    EXPECT_FALSE(box.HasPicture());
    EXPECT_TRUE(ShowsOnlyButtonFace(box));
  }
}

}  // namespace
}  // namespace zandrel::test_support
