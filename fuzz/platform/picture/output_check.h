// What every picture fuzz target checks of a decoded image: it is within the size limits.
#pragma once

#include <cstdlib>

#include <QImage>

#include "platform/picture/picture_limits.h"

namespace zandrel::picture {

inline void CheckWithinLimits(const QImage& image) {
  if (!image.isNull() &&
      !AllowedPixelBytes(image.width(), image.height(), kMaxBytesPerPixel).has_value()) {
    std::abort();
  }
}

}  // namespace zandrel::picture
