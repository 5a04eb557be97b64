// GIF pictures through Qt's own reader; an animated one is played by a QMovie.
#include "platform/picture/byte_reader.h"
#include "platform/picture/decoders.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/qt_reader.h"

namespace zandrel::picture {

namespace {

struct [[gnu::packed]] GifHeader {
  char signature[6];
  std::uint16_t logicalScreenWidth;
  std::uint16_t logicalScreenHeight;
  std::uint8_t packedFields;
  std::uint8_t backgroundColourIndex;
  std::uint8_t pixelAspectRatio;
};
static_assert(sizeof(GifHeader) == 13);

// Qt composites every frame onto a canvas of the logical screen's size, and reading a picture
// holds two such canvases (the reader's and the one it hands out).
constexpr std::size_t kCanvasCopies = 2;
// A movie works over its whole canvas for every frame (composite, then convert to the pixmap it
// shows), so the canvas alone sets what playing costs. Up to this size a frame takes a few
// milliseconds; a larger animation shows its first frame, still.
constexpr std::int64_t kMaxAnimationPixels = std::int64_t{2048} * 2048;

// Whether the canvases that reading the picture holds fit in the decoding limit.
bool CanvasFits(const GifHeader& header) {
  const std::optional<std::size_t> canvasBytes =
      AllowedPixelBytes(header.logicalScreenWidth, header.logicalScreenHeight, kMaxBytesPerPixel);
  return canvasBytes && *canvasBytes <= kMaxDecodeBytes / kCanvasCopies;
}

bool CanPlay(const GifHeader& header) {
  return std::int64_t{header.logicalScreenWidth} * header.logicalScreenHeight <=
         kMaxAnimationPixels;
}

}  // namespace

GifAnimation::GifAnimation(std::span<const std::uint8_t> bytes)
    : data_(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
      buffer_(&data_),
      movie_(&buffer_, "gif") {}

DecodedGif DecodeGif(std::span<const std::uint8_t> bytes) {
  DecodedGif gif;
  const auto header = ByteReader(bytes).ReadStruct<GifHeader>();
  if (!header || !CanvasFits(*header)) {
    return gif;
  }
  // The first frame is read on its own so that the movie starts untouched, from its first frame.
  QtPictureReader reader(bytes, "gif");
  gif.firstFrame = reader.ReadChecked();
  if (gif.firstFrame.isNull()) {
    return gif;
  }
  if (CanPlay(*header) && reader.reader().imageCount() > 1) {
    gif.animation = std::make_unique<GifAnimation>(bytes);
    if (!gif.animation->movie()->isValid()) {
      gif.animation.reset();
    }
  }
  return gif;
}

}  // namespace zandrel::picture
