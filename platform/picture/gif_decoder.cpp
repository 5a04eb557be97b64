// GIF pictures through Qt's own reader; an animated one is played by a QMovie.
#include "platform/picture/decoders.h"
#include "platform/picture/qt_reader.h"

namespace zandrel::picture {

GifAnimation::GifAnimation(std::span<const std::uint8_t> bytes)
    : data_(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
      buffer_(&data_),
      movie_(&buffer_, "gif") {}

DecodedGif DecodeGif(std::span<const std::uint8_t> bytes) {
  DecodedGif gif;
  // The first frame is read on its own so that the movie starts untouched, from its first frame.
  QtPictureReader reader(bytes, "gif");
  gif.firstFrame = reader.ReadChecked();
  if (gif.firstFrame.isNull()) {
    return gif;
  }
  if (reader.reader().imageCount() > 1) {
    gif.animation = std::make_unique<GifAnimation>(bytes);
    if (!gif.animation->movie()->isValid()) {
      gif.animation.reset();
    }
  }
  return gif;
}

}  // namespace zandrel::picture
