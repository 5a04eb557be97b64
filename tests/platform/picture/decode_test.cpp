// Decoding a small picture of every kind and layout, pixel by pixel.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace zandrel {
namespace {

using testing::Bytes;

// Encodes small pictures in memory, decodes them and compares every pixel with an expected image.
// The functions ending in Cases each return a list of DecodeCase for one group of formats, and the
// test at the end joins the lists and runs them all through Picture::Decode. Helpers build the
// source pixels and the expected image from the same data, so a new layout needs only another
// entry in a list. The tolerance stays 0 except for JPEG, whose compression is lossy.
struct DecodeCase {
  std::string name;
  Bytes bytes;
  PictureKind kind;
  QImage expected;
  int tolerance = 0;  // per channel, for lossy formats
};

// Stops at the first pixel that differs, to keep one fault from flooding the output. An ASSERT in
// here leaves only this function, so the caller goes on with its next case.
void ExpectPixels(const QImage& decoded, const QImage& expected, int tolerance) {
  ASSERT_EQ(decoded.size(), expected.size());
  // Decoders may return different formats. ARGB32 gives them all plain 8-bit channels to compare.
  const QImage actual = decoded.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      // The tolerance is for colours only, while alpha has to match exactly. Colours are compared
      // even where alpha is 0.
      const bool close = std::abs(qRed(a) - qRed(e)) <= tolerance &&
                         std::abs(qGreen(a) - qGreen(e)) <= tolerance &&
                         std::abs(qBlue(a) - qBlue(e)) <= tolerance && qAlpha(a) == qAlpha(e);
      if (!close) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << a << ", expected "
                      << e;
        return;
      }
    }
  }
}

// Converts first, because setPixel on a palette image would take an index and not a colour.
QImage Mapped(const QImage& source, const std::function<QRgb(QRgb)>& map) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, map(image.pixel(x, y)));
    }
  }
  return image;
}

// Keeps the alpha, which the PNG of gray and alpha needs.
QRgb GrayOf(QRgb c) {
  const int g = qGray(c);
  return qRgba(g, g, g, qAlpha(c));
}

// Gives each pixel an alpha from its position. At 5 x 3 the lowest is 255 - 120 - 40 = 95. At 9 x
// 7 the last pixel reaches -105, of which qRgba keeps the low 8 bits, 151, so the values stay
// valid.
QImage WithAlpha(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), 255 - 30 * x - 20 * y));
    }
  }
  return image;
}

std::vector<DecodeCase> JpegCases() {
  using testing::EncodeJpeg;
  using testing::JpegColour;
  using testing::JpegScans;
  const QImage quadrants = testing::Quadrants();
  // Gray JPEG loses the colours, so it is encoded from, and compared with, a picture that is gray
  // already.
  const QImage gray = Mapped(quadrants, GrayOf);
  return {
      {"jpeg baseline", EncodeJpeg(quadrants, JpegColour::kYCbCr, JpegScans::kBaseline),
       PictureKind::kJpeg, quadrants, 8},
      {"jpeg progressive", EncodeJpeg(quadrants, JpegColour::kYCbCr, JpegScans::kProgressive),
       PictureKind::kJpeg, quadrants, 8},
      {"jpeg gray", EncodeJpeg(gray, JpegColour::kGray, JpegScans::kBaseline), PictureKind::kJpeg,
       gray, 8},
      {"jpeg Adobe CMYK", EncodeJpeg(quadrants, JpegColour::kAdobeCmyk, JpegScans::kBaseline),
       PictureKind::kJpeg, quadrants, 8},
  };
}

std::vector<DecodeCase> PngCases() {
  using testing::EncodeWithQt;
  const QImage rgb = testing::Pattern(5, 3).convertToFormat(QImage::Format_RGB32);
  const QImage rgba = WithAlpha(testing::Pattern(5, 3));

  // The palette mixes clear, opaque and half-transparent entries, so transparency has to be
  // applied for each entry. Entry 0 is fully clear but must still keep its colour.
  QImage indexed(5, 3, QImage::Format_Indexed8);
  indexed.setColorTable(
      {qRgba(10, 20, 30, 0), qRgb(200, 0, 0), qRgba(0, 200, 0, 128), qRgb(255, 255, 255)});
  QImage gray8(5, 3, QImage::Format_Grayscale8);
  QImage gray16(5, 3, QImage::Format_Grayscale16);
  QImage rgba64(5, 3, QImage::Format_RGBA64);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      indexed.setPixel(x, y, static_cast<uint>((x + y) % 4));
      // Wraps to stay within a byte: at x = 4, y = 2 it is 290 % 256 = 34. Gray8 and gray16 hold
      // the same levels, so gray8 is the expected image for both.
      const int level = (40 * x + 60 * y + 10) % 256;
      gray8.scanLine(y)[x] = static_cast<uchar>(level);
      // Multiples of 257 scale to 8 bits exactly.
      reinterpret_cast<quint16*>(gray16.scanLine(y))[x] = static_cast<quint16>(257 * level);
      // All four channels are multiples of 257 as well, so at 8 bits they become exactly level,
      // 255 - level, 7x and 255 - 40y. Each follows its own rule, which shows up swapped channels.
      rgba64.setPixelColor(
          x, y,
          QColor::fromRgba64(257 * level, 257 * (255 - level), 257 * 7 * x, 257 * (255 - 40 * y)));
    }
  }
  // Ten pixels at 1 bit end inside the second byte of a row, so the unused bits there must not
  // turn into pixels.
  QImage mono(10, 3, QImage::Format_Mono);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      mono.setPixel(x, y, static_cast<uint>((x * y + x) % 3 == 0));
    }
  }
  // PNG interlacing works on blocks of 8 x 8. A width of 9 reaches into a second block, and at
  // this size each of the seven passes has pixels.
  const QImage interlaced = WithAlpha(testing::Pattern(9, 7));
  return {
      {"png rgb", EncodeWithQt(rgb, "png"), PictureKind::kPng, rgb},
      {"png rgba", EncodeWithQt(rgba, "png"), PictureKind::kPng, rgba},
      {"png palette with transparency", EncodeWithQt(indexed, "png"), PictureKind::kPng,
       indexed.convertToFormat(QImage::Format_ARGB32)},
      {"png gray 8-bit", EncodeWithQt(gray8, "png"), PictureKind::kPng, gray8},
      {"png gray 16-bit", EncodeWithQt(gray16, "png"), PictureKind::kPng, gray8},
      {"png rgba 16-bit", EncodeWithQt(rgba64, "png"), PictureKind::kPng,
       rgba64.convertToFormat(QImage::Format_ARGB32)},
      {"png 1-bit", EncodeWithQt(mono, "png"), PictureKind::kPng,
       mono.convertToFormat(QImage::Format_ARGB32)},
      {"png interlaced gray and alpha", testing::EncodeInterlacedGrayAlphaPng(interlaced),
       PictureKind::kPng, Mapped(interlaced, GrayOf)},
  };
}

std::vector<DecodeCase> QtReaderCases() {
  const QImage small = testing::Pattern(16, 16);
  // Inverts the colours but not the alpha, so that the large image differs from the small one in
  // content as well as in size.
  const QImage large = Mapped(testing::Pattern(32, 32), [](QRgb c) { return c ^ 0x00FFFFFFu; });
  const QImage bmp = testing::Pattern(5, 3);
  QImage red(1, 1, QImage::Format_ARGB32);
  red.fill(qRgb(255, 0, 0));
  // The icon is tried in both orders, so the larger image has to be chosen by its size and not by
  // its place. A cursor file, type 2, is reported as an icon too. The GIF of one frame must count
  // as a still picture.
  return {
      {"bmp 24-bit", testing::EncodeWithQt(bmp, "bmp"), PictureKind::kBmp, bmp},
      {"icon, larger image second", testing::MakeIconFile({small, large}, 1), PictureKind::kIcon,
       large},
      {"icon, larger image first", testing::MakeIconFile({large, small}, 1), PictureKind::kIcon,
       large},
      {"cursor of two sizes", testing::MakeIconFile({small, large}, 2), PictureKind::kIcon, large},
      {"gif of one frame", testing::MakeGif(testing::GifFrames::kOne), PictureKind::kGif, red},
  };
}

// Scan lines of palette indices, `bits` per pixel in each of `planes` planes: plane p holds bits
// p*bits and up of each index, the leftmost pixel in the high bits of a byte.
std::vector<Bytes> IndexedLines(const std::vector<std::vector<int>>& indices, int bits, int planes,
                                int bytesPerLine) {
  std::vector<Bytes> lines;
  for (const std::vector<int>& row : indices) {
    // The planes of a line follow each other, bytesPerLine bytes each. Bytes and bits past the
    // last pixel stay 0 as padding.
    Bytes line(static_cast<std::size_t>(bytesPerLine * planes), 0);
    for (std::size_t x = 0; x < row.size(); ++x) {
      for (int p = 0; p < planes; ++p) {
        // Takes the share of plane p. With 1 bit in 4 planes, index 13 (binary 1101) gives 1, 0,
        // 1, 1 for planes 0 to 3.
        const int value = (row[x] >> (p * bits)) & ((1 << bits) - 1);
        const std::size_t bit = x * static_cast<std::size_t>(bits);
        // At 4 bits, pixel 0 is shifted by 4 into the high half and pixel 1 by 0 into the low
        // half. At 1 bit, pixel 9 lands in byte 1, shifted by 8 - 1 - 1 = 6. bytesPerLine has to
        // be large enough for the whole row.
        line[static_cast<std::size_t>(p * bytesPerLine) + bit / 8] |=
            static_cast<std::uint8_t>(value << (8 - bits - static_cast<int>(bit % 8)));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Builds the expected image by looking each index up in the palette. The width comes from the
// first row, so there must be one, and no row may be shorter. The palette has to cover the highest
// index.
QImage FromIndices(const std::vector<std::vector<int>>& indices, const std::vector<QRgb>& palette) {
  QImage image(static_cast<int>(indices[0].size()), static_cast<int>(indices.size()),
               QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, palette[static_cast<std::size_t>(indices[y][x])]);
    }
  }
  return image;
}

// Calls f with x and y, but stores by row, so a value is found at grid[y][x].
std::vector<std::vector<int>> IndexGrid(int width, int height,
                                        const std::function<int(int, int)>& f) {
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      grid[static_cast<std::size_t>(y)].push_back(f(x, y));
    }
  }
  return grid;
}

std::vector<DecodeCase> PcxCases() {
  using testing::MakePcx;
  using testing::PcxFields;
  const std::vector<QRgb> ega = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA,
                                 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
                                 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
  std::vector<QRgb> sixteen;
  // These colours are unlike the EGA ones, so a case shows which of the two palettes the decoder
  // took.
  for (int i = 0; i < 16; ++i) {
    sixteen.push_back(qRgb(i * 15, 255 - i * 11, i * 5));
  }
  std::vector<QRgb> vga;
  for (int i = 0; i < 256; ++i) {
    vga.push_back(qRgb(i, 255 - i, i * 3 % 256));
  }
  const std::vector<QRgb> twoColours = {qRgb(0, 0, 128), qRgb(255, 255, 0)};
  const std::vector<QRgb> blackWhite = {qRgb(0, 0, 0), qRgb(255, 255, 255)};

  const auto mono = IndexGrid(10, 3, [](int x, int y) { return (x * y + x) % 3 == 0 ? 1 : 0; });
  const auto sixteenIndices = IndexGrid(5, 3, [](int x, int y) { return (x + 5 * y) % 16; });
  // Values run up to 200 + 14 + 3 = 217. PCX can write bytes from 192 up only inside a run, so the
  // last column, 203, 210 and 217, tests that as well.
  const auto byteIndices = IndexGrid(5, 3, [](int x, int y) { return (x * 50 + y * 7 + 3) % 256; });

  const QImage rgb = testing::Pattern(5, 3);
  std::vector<Bytes> rgbLines;
  for (int y = 0; y < 3; ++y) {
    // Three planes of 6 bytes: red from 0, green from 6 and blue from 12. The picture is 5 wide,
    // so one byte of each plane is padding.
    Bytes line(18, 0);
    for (int x = 0; x < 5; ++x) {
      const QRgb c = rgb.pixel(x, y);
      line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(qRed(c));
      line[static_cast<std::size_t>(6 + x)] = static_cast<std::uint8_t>(qGreen(c));
      line[static_cast<std::size_t>(12 + x)] = static_cast<std::uint8_t>(qBlue(c));
    }
    rgbLines.push_back(std::move(line));
  }

  // One run of 8 bytes that covers both scan lines of a 4 x 2 picture.
  PcxFields crossingFields{.width = 4, .height = 2, .bytesPerLine = 4, .vgaPalette = vga};
  // Made without scan lines, which leaves a place for the hand-written run.
  Bytes crossing = MakePcx(crossingFields, {});
  // The top two bits mark a run and the low six hold its length: 0xC8 is 0xC0 + 8, followed by the
  // value to repeat.
  const Bytes run = {0xC8, 200};
  // A PCX header is 128 bytes long, so the pixel data starts there. Inserting moves the palette
  // back and keeps it at the end of the file.
  crossing.insert(crossing.begin() + 128, run.begin(), run.end());

  // A palette of zeros would make a 1-bit picture all black, so black and white are expected.
  // Version 3 has to ignore the header palette it is given and use the EGA colours. The lines are
  // longer than their pixels need: 5 pixels of 4 bits fill 3 bytes of the 4, and the decoder has
  // to skip the rest.
  return {
      {"pcx 1-bit with its palette",
       MakePcx({.width = 10,
                .height = 3,
                .bitsPerPixel = 1,
                .bytesPerLine = 2,
                .headerPalette = twoColours},
               IndexedLines(mono, 1, 1, 2)),
       PictureKind::kPcx, FromIndices(mono, twoColours)},
      {"pcx 1-bit with a zeroed palette",
       MakePcx({.width = 10, .height = 3, .bitsPerPixel = 1, .bytesPerLine = 2},
               IndexedLines(mono, 1, 1, 2)),
       PictureKind::kPcx, FromIndices(mono, blackWhite)},
      {"pcx 4-bit in 4 planes",
       MakePcx({.width = 5,
                .height = 3,
                .bitsPerPixel = 1,
                .planes = 4,
                .bytesPerLine = 2,
                .headerPalette = sixteen},
               IndexedLines(sixteenIndices, 1, 4, 2)),
       PictureKind::kPcx, FromIndices(sixteenIndices, sixteen)},
      {"pcx 4-bit of version 3, EGA colours",
       MakePcx({.width = 5,
                .height = 3,
                .bitsPerPixel = 1,
                .planes = 4,
                .bytesPerLine = 2,
                .version = 3,
                .headerPalette = sixteen},
               IndexedLines(sixteenIndices, 1, 4, 2)),
       PictureKind::kPcx, FromIndices(sixteenIndices, ega)},
      {"pcx 4-bit packed",
       MakePcx({.width = 5,
                .height = 3,
                .bitsPerPixel = 4,
                .bytesPerLine = 4,
                .headerPalette = sixteen},
               IndexedLines(sixteenIndices, 4, 1, 4)),
       PictureKind::kPcx, FromIndices(sixteenIndices, sixteen)},
      {"pcx 8-bit with its palette at the end",
       MakePcx({.width = 5, .height = 3, .bytesPerLine = 6, .vgaPalette = vga},
               IndexedLines(byteIndices, 8, 1, 6)),
       PictureKind::kPcx, FromIndices(byteIndices, vga)},
      {"pcx 8-bit, one run across two lines", crossing, PictureKind::kPcx,
       FromIndices(IndexGrid(4, 2, [](int, int) { return 200; }), vga)},
      {"pcx 24-bit", MakePcx({.width = 5, .height = 3, .planes = 3, .bytesPerLine = 6}, rgbLines),
       PictureKind::kPcx, rgb},
  };
}

TEST(PictureDecode, DecodesEachKindToItsPixels) {
  std::vector<DecodeCase> cases;
  for (auto make : {JpegCases, PngCases, QtReaderCases, PcxCases}) {
    for (DecodeCase& c : make()) {
      cases.push_back(std::move(c));
    }
  }
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty bytes mean that the encoder failed, which should not be blamed on decoding.
    ASSERT_FALSE(c.bytes.empty());
    const Picture picture = Picture::Decode(c.bytes);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.kind(), c.kind);
    // None of these pictures moves, not even the GIF, which has a single frame.
    EXPECT_EQ(picture.animation(), nullptr);
    ExpectPixels(picture.image(), c.expected, c.tolerance);
  }
}

}  // namespace
}  // namespace zandrel
