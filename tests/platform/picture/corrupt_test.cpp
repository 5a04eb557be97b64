// Corrupt, truncated and oversized pictures: no picture, never a crash or a read past the input.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/picture/decoders.h"
#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace zandrel {
namespace {

using testing::Bytes;
using Decoder = std::function<QImage(std::span<const std::uint8_t>)>;

// Files are named after the decoder they were made for: "png_...", "pcx_...".
Decoder DecoderNamedBy(const std::string& fileName) {
  // Each entry returns a QImage. The GIF decoder gives more than that, so its entry picks out the
  // first frame.
  static const std::map<std::string, Decoder> decoders = {
      {"jpeg", picture::DecodeJpeg},
      {"png", picture::DecodePng},
      {"pcx", picture::DecodePcx},
      {"bmp", picture::DecodeBmp},
      {"ico", picture::DecodeIcon},
      {"gif", [](auto b) { return picture::DecodeGif(b).firstFrame; }},
  };
  // "png_..." gives "png". Without an underscore the whole name is looked up.
  const std::string prefix = fileName.substr(0, fileName.find('_'));
  const auto found = decoders.find(prefix);
  // nullptr becomes an empty function, which the caller has to test for, since calling it would
  // throw.
  return found != decoders.end() ? found->second : nullptr;
}

TEST(PictureDecode, GivesNoPictureForEveryCorruptFileKept) {
  const std::vector<std::string> files = testing::TestDataFiles("picture");
  // Without files the loop would pass without checking anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Bytes bytes = testing::ReadTestData(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(Picture::Decode(bytes).empty());
    // Drops the directory, so "picture/png_..." becomes "png_...". The decoder is called directly
    // as well, because Picture::Decode could give no picture without ever reaching it.
    const Decoder decoder = DecoderNamedBy(path.substr(path.find('/') + 1));
    ASSERT_TRUE(decoder) << "no decoder named by the file";
    EXPECT_TRUE(decoder(bytes).isNull());
  }
}

struct TruncationCase {
  const char* name;
  Bytes bytes;
};

TEST(PictureDecode, GivesNoPictureForATruncatedFile) {
  using testing::JpegColour;
  using testing::JpegScans;
  const QImage pattern = testing::Pattern(24, 20);
  std::vector<Bytes> pcxLines(20, Bytes(24, 0x37));
  const TruncationCase cases[] = {
      {"jpeg baseline", EncodeJpeg(pattern, JpegColour::kYCbCr, JpegScans::kBaseline)},
      {"jpeg progressive", EncodeJpeg(pattern, JpegColour::kYCbCr, JpegScans::kProgressive)},
      {"png", testing::EncodeWithQt(pattern, "png")},
      {"pcx 8-bit", testing::MakePcx({.width = 24,
                                      .height = 20,
                                      .bytesPerLine = 24,
                                      .vgaPalette = std::vector<QRgb>(256, qRgb(1, 2, 3))},
                                     pcxLines)},
      {"bmp", testing::EncodeWithQt(pattern, "bmp")},
      {"icon", testing::MakeIconFile({pattern}, 1)},
      {"gif", testing::MakeGif(testing::GifFrames::kTwo)},
  };
  for (const TruncationCase& c : cases) {
    // The whole file must decode first, or a failure of the cut one would prove nothing about the
    // cut.
    ASSERT_FALSE(Picture::Decode(c.bytes).empty()) << c.name << " whole";
    // Cuts after 8 and 40 bytes and in the middle. Every file here has to be at least 40 bytes
    // long, or the copy below would run past its end.
    for (std::size_t keep : {std::size_t{8}, std::size_t{40}, c.bytes.size() / 2}) {
      SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(keep) + " bytes");
      const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
      EXPECT_TRUE(Picture::Decode(cut).empty());
    }
  }
}

}  // namespace
}  // namespace zandrel
