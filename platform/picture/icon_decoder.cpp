// Windows icon and cursor files, through Qt's own reader: the largest image of the file.
#include "platform/picture/decoders.h"
#include "platform/picture/qt_reader.h"

namespace zandrel::picture {

namespace {

// The index of the image with the largest declared area; the first of equals wins. -1 when the
// file lists no image.
int LargestImageIndex(QImageReader& reader) {
  int best = -1;
  qint64 bestArea = -1;
  const int count = reader.imageCount();
  for (int i = 0; i < count; ++i) {
    if (!reader.jumpToImage(i)) {
      return -1;
    }
    const QSize size = reader.size();
    const qint64 area = qint64{size.width()} * size.height();
    if (size.isValid() && area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace

QImage DecodeIcon(std::span<const std::uint8_t> bytes) {
  QtPictureReader reader(bytes, "ico");
  const int index = LargestImageIndex(reader.reader());
  if (index < 0 || !reader.reader().jumpToImage(index)) {
    return {};
  }
  return reader.ReadChecked();
}

}  // namespace zandrel::picture
