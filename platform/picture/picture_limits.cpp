// The size limits that every picture decoder checks before it allocates pixels.
#include "platform/picture/picture_limits.h"

#include "platform/text/fatal.h"

namespace zandrel::picture {

std::optional<std::size_t> AllowedPixelBytes(std::int64_t width, std::int64_t height,
                                             int bytesPerPixel) {
  if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || width > kMaxSide || height > kMaxSide) {
    return std::nullopt;
  }
  // Both sides are at most 2^14 here, so the area fits in 2^28 and cannot overflow 64 bits; the
  // multiplications are still checked so that the guarantee does not rest on that reasoning alone.
  std::size_t pixels = 0;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                             &pixels) ||
      pixels > static_cast<std::size_t>(kMaxPixels) ||
      __builtin_mul_overflow(pixels, static_cast<std::size_t>(bytesPerPixel), &bytes)) {
    return std::nullopt;
  }
  return bytes;
}

QImage AllocateImage(std::int64_t width, std::int64_t height, QImage::Format format) {
  if (!AllowedPixelBytes(width, height, kMaxBytesPerPixel)) {
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), format);
  if (image.isNull()) {
    FatalError("out of memory for a picture");
  }
  return image;
}

}  // namespace zandrel::picture
