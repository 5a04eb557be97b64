// Windows icon and cursor files: the largest image of the file, a PNG one through our own PNG
// decoder and a bitmap one through Qt's reader.
#include "platform/picture/byte_reader.h"
#include "platform/picture/decoders.h"
#include "platform/picture/picture.h"
#include "platform/picture/qt_reader.h"

namespace zandrel::picture {

namespace {

struct [[gnu::packed]] IconDir {
  std::uint16_t idReserved;
  std::uint16_t idType;
  std::uint16_t idCount;
};
static_assert(sizeof(IconDir) == 6);

struct [[gnu::packed]] IconDirEntry {
  std::uint8_t bWidth;
  std::uint8_t bHeight;
  std::uint8_t bColorCount;
  std::uint8_t bReserved;
  std::uint16_t wPlanes;
  std::uint16_t wBitCount;
  std::uint32_t dwBytesInRes;
  std::uint32_t dwImageOffset;
};
static_assert(sizeof(IconDirEntry) == 16);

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

// The bytes of the image that the directory lists at `index`, when they lie inside the file.
std::optional<std::span<const std::uint8_t>> ImageBytes(std::span<const std::uint8_t> bytes,
                                                        int index) {
  const auto entryBytes = SliceOf(
      bytes, sizeof(IconDir) + sizeof(IconDirEntry) * std::size_t(index), sizeof(IconDirEntry));
  if (!entryBytes) {
    return std::nullopt;
  }
  const auto entry = ByteReader(*entryBytes).ReadStruct<IconDirEntry>();
  if (!entry) {
    return std::nullopt;
  }
  return SliceOf(bytes, entry->dwImageOffset, entry->dwBytesInRes);
}

}  // namespace

QImage DecodeIcon(std::span<const std::uint8_t> bytes) {
  QtPictureReader reader(bytes, "ico");
  const int index = LargestImageIndex(reader.reader());
  if (index < 0) {
    return {};
  }
  // Qt's reader would hand a PNG image to its own PNG reader, which inflates every text chunk; ours
  // skips them and keeps the same limits as a PNG file.
  if (const auto image = ImageBytes(bytes, index);
      image && SniffPictureKind(*image) == PictureKind::kPng) {
    return DecodePng(*image);
  }
  if (!reader.reader().jumpToImage(index)) {
    return {};
  }
  return reader.ReadChecked();
}

}  // namespace zandrel::picture
