// Qt's image readers over bytes in memory, held to the limits of picture_limits.h.
#include "platform/picture/qt_reader.h"

#include "platform/picture/picture_limits.h"

namespace zandrel::picture {
namespace {

// Makes Qt's readers refuse, by themselves, any image over the pixel limit.
void ApplyQtAllocationLimit() {
  QImageReader::setAllocationLimit(kQtAllocationLimitMegabytes);
}

}  // namespace

QtPictureReader::QtPictureReader(std::span<const std::uint8_t> bytes, const char* format)
    : data_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size()))),
      buffer_(&data_) {
  ApplyQtAllocationLimit();
  buffer_.open(QIODevice::ReadOnly);
  reader_.setDevice(&buffer_);
  reader_.setFormat(format);
  reader_.setAutoDetectImageFormat(false);
}

bool QtPictureReader::CurrentSizeAllowed() const {
  const QSize size = reader_.size();
  return size.isValid() &&
         AllowedPixelBytes(size.width(), size.height(), kMaxBytesPerPixel).has_value();
}

QImage QtPictureReader::ReadChecked() {
  QImage image;
  if (!CurrentSizeAllowed() || !reader_.read(&image)) {
    return {};
  }
  // The declared size may differ from what was decoded; the limits hold for the result too.
  if (!AllowedPixelBytes(image.width(), image.height(), kMaxBytesPerPixel)) {
    return {};
  }
  return image;
}

}  // namespace zandrel::picture
