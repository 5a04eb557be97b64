// Small pictures of every kind, made by real writers (libjpeg, libpng, Qt) or laid out by hand
// after their formats, for the picture tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

namespace zandrel::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture with a different colour in each pixel (odd sizes catch row padding mistakes).
QImage Pattern(int width, int height);
// Four solid 8 x 8 blocks (red, green, blue, white): survives JPEG with little loss.
QImage Quadrants();

// What a JPEG is written with beyond libjpeg's defaults (quality 75, chroma halved both ways,
// one scan).
struct JpegLayout {
  int width = 0;
  int height = 0;
  int components = 3;  // 1: gray, 3: RGB, 4: CMYK (inverted, as Photoshop stores it)
  std::optional<int> quality = std::nullopt;
  bool fullChroma = false;  // every component sampled at full size
  bool progressive = false;
};
// Written by libjpeg a row at a time: `fillRow(y, row)` leaves row `y`'s samples in `row`,
// `components` a pixel; `row` holds what the call before left there.
Bytes WriteJpeg(const JpegLayout& layout,
                const std::function<void(int y, std::vector<std::uint8_t>& row)>& fillRow);

enum class JpegColour { kYCbCr, kGray, kAdobeCmyk };
enum class JpegScans { kBaseline, kProgressive };
Bytes EncodeJpeg(const QImage& image, JpegColour colour, JpegScans scans);

// Through Qt's own writer ("png", "bmp").
Bytes EncodeWithQt(const QImage& image, const char* format);

// An Adam7-interlaced PNG written by libpng of 8-bit gray and alpha.
Bytes EncodeInterlacedGrayAlphaPng(const QImage& image);

// An icon (type 1) or cursor (type 2) file of 32-bit images, in the order given.
Bytes MakeIconFile(const std::vector<QImage>& images, int type);
// An icon file of one image stored as a PNG file, as icons of 256 x 256 pixels are.
Bytes MakeIconFileOfPng(const Bytes& png, int width, int height);

// `png` with `count` compressed text chunks before its image data, each inflating to
// `inflatedBytes` bytes of text.
enum class PngText { kZtxt, kItxt };
Bytes WithTextChunks(const Bytes& png, PngText kind, int count, std::size_t inflatedBytes);

// A PCX file: `lines` are the decoded scan lines (all planes of a line, one after another),
// run-length encoded here.
struct PcxFields {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  int planes = 1;
  int bytesPerLine = 0;
  int version = 5;
  std::vector<QRgb> headerPalette = {};                        // up to 16 colours
  std::optional<std::vector<QRgb>> vgaPalette = std::nullopt;  // 256 colours after the pixels
};
Bytes MakePcx(const PcxFields& fields, const std::vector<Bytes>& lines);
Bytes RunLengthEncode(const Bytes& line);

// A GIF of 1 x 1 pixels: a red frame shown 100 ms, then (when `twoFrames`) a blue one shown 200 ms.
enum class GifFrames { kOne, kTwo };
Bytes MakeGif(GifFrames frames);
// A looping GIF of two 1 x 1 frames (red, then blue) at the top-left of a canvas of the given
// size, each shown for the given delay in 1/100 s.
struct GifCanvas {
  int width = 1;
  int height = 1;
  int delayCentiseconds = 10;
};
Bytes MakeTwoFrameGif(const GifCanvas& canvas);

// A file under tests/data/.
Bytes ReadTestData(const std::string& relativePath);
std::vector<std::string> TestDataFiles(const std::string& folder);

}  // namespace zandrel::testing
