// Pictures made to cost: text chunks by the hundred, icons holding such a PNG, animations that ask
// for no delay or a vast canvas. Each decodes as a plain picture would, or gives none.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/picture/decoders.h"
#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace zandrel {
namespace {

using testing::Bytes;

// The size is checked first, so the loop never reads outside `decoded`. A failed ASSERT leaves
// only this helper, at the first differing pixel; the calling test goes on to its next case.
void ExpectSamePixels(const QImage& decoded, const QImage& expected) {
  ASSERT_EQ(decoded.size(), expected.size());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(decoded.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(PictureHostile, DecodesAPngWhateverTextChunksItCarries) {
  const QImage pattern = testing::Pattern(13, 9);
  const Bytes png = testing::EncodeWithQt(pattern, "png");
  constexpr std::size_t kMegabyte = 1'000'000;
  // These 40 chunks inflate to 40 MB together, from a far smaller file.
  const Bytes ztxt = testing::WithTextChunks(png, testing::PngText::kZtxt, 40, kMegabyte);
  const Bytes itxt = testing::WithTextChunks(png, testing::PngText::kItxt, 40, kMegabyte);
  // Over libpng's own limit on a chunk's inflated size, and over its count of kept chunks.
  const Bytes huge = testing::WithTextChunks(png, testing::PngText::kZtxt, 1, 9 * kMegabyte);
  // The text here totals only 11,000 bytes, so it is the number of chunks that is put to the test.
  const Bytes many = testing::WithTextChunks(png, testing::PngText::kZtxt, 1100, 10);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"plain", png},
      {"40 zTXt chunks of 1 MB", ztxt},
      {"40 iTXt chunks of 1 MB", itxt},
      {"a zTXt chunk of 9 MB", huge},
      {"1100 zTXt chunks", many},
      {"icon holding the plain png", testing::MakeIconFileOfPng(png, 13, 9)},
      {"icon holding the zTXt png", testing::MakeIconFileOfPng(ztxt, 13, 9)},
      {"icon holding the iTXt png", testing::MakeIconFileOfPng(itxt, 13, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = Picture::Decode(c.bytes);
    ASSERT_FALSE(picture.empty());
    // PNG loses nothing, so the pixels must match exactly.
    ExpectSamePixels(picture.image().convertToFormat(QImage::Format_ARGB32), pattern);
  }
}

TEST(PictureHostile, GivesNoPictureForAnIconHoldingABrokenPng) {
  const Bytes png = testing::EncodeWithQt(testing::Pattern(13, 9), "png");
  // MakeIconFileOfPng records the size of the bytes it is given, so the icon around the cut PNG is
  // consistent and only the PNG inside is broken.
  Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  Bytes overSide = png;
  // The width starts at byte 16, after the signature (8), the chunk length (4) and the type (4).
  // It is big-endian, so byte 18 counts 256s: 0x40 * 256 = 16384.
  overSide[16 + 2] = 0x40;  // width 16384 + 13: over the side limit, the rows still 13 wide
  for (const auto& [name, image] :
       {std::pair{"png cut in half", cut}, {"png over a side", overSide}}) {
    SCOPED_TRACE(name);
    // The directory says 13 x 9 in both cases, so its own size gives no reason to refuse the icon.
    EXPECT_TRUE(Picture::Decode(testing::MakeIconFileOfPng(image, 13, 9)).empty());
  }
}

TEST(PictureHostile, PlaysShortDelaysAsBrowsersDo) {
  const struct {
    int delayCentiseconds;
    int playedMs;
  } cases[] = {{0, 100}, {1, 100}, {2, 20}, {10, 100}, {50, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delayCentiseconds);
    const Picture picture =
        Picture::Decode(testing::MakeTwoFrameGif({.delayCentiseconds = c.delayCentiseconds}));
    QMovie* movie = picture.animation();
    ASSERT_NE(movie, nullptr);
    // nextFrameDelay speaks of the current frame, so the movie must first be moved to it.
    for (int frame : {0, 1}) {
      ASSERT_TRUE(movie->jumpToFrame(frame));
      EXPECT_EQ(movie->nextFrameDelay(), c.playedMs) << "frame " << frame;
    }
  }
}

TEST(PictureHostile, PlaysAnAnimationOnlyOnACanvasItCanAfford) {
  enum class Shown { kAnimation, kStill, kNothing };
  const struct {
    int width;
    int height;
    Shown shown;
  } cases[] = {
      {1, 1, Shown::kAnimation},   {2048, 2048, Shown::kAnimation}, {2049, 2048, Shown::kStill},
      {8192, 4096, Shown::kStill}, {8192, 4097, Shown::kNothing},   {16384, 4096, Shown::kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Picture picture = Picture::Decode(
        testing::MakeTwoFrameGif({.width = c.width, .height = c.height, .delayCentiseconds = 0}));
    EXPECT_EQ(picture.empty(), c.shown == Shown::kNothing);
    // A still is neither empty nor animated, so it takes both checks to tell the three outcomes
    // apart.
    EXPECT_EQ(picture.animation() != nullptr, c.shown == Shown::kAnimation);
    if (!picture.empty()) {
      // The picture has the canvas's size, not that of the 1 x 1 frame, and shows the first frame,
      // the red one.
      EXPECT_EQ(picture.image().size(), QSize(c.width, c.height));
      EXPECT_EQ(picture.image().pixel(0, 0), qRgb(255, 0, 0));
    }
  }
}

}  // namespace
}  // namespace zandrel
