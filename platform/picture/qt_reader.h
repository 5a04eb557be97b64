// Qt's image readers over bytes in memory, held to the limits of picture_limits.h.
#pragma once

#include <cstdint>
#include <span>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace zandrel::picture {

// A reader of exactly one format, chosen by our own sniff, never by Qt's guess from the content.
// `bytes` must outlive it: it reads them in place.
class QtPictureReader {
 public:
  QtPictureReader(std::span<const std::uint8_t> bytes, const char* format);
  QtPictureReader(const QtPictureReader&) = delete;
  QtPictureReader& operator=(const QtPictureReader&) = delete;

  QImageReader& reader() { return reader_; }
  // The current image, or a null one when the size check or the decoding fails.
  QImage ReadChecked();

 private:
  // Whether the size that the current image declares is known and within the limits.
  bool CurrentSizeAllowed() const;

  QByteArray data_;
  QBuffer buffer_;
  QImageReader reader_;
};

}  // namespace zandrel::picture
