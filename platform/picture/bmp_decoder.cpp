// BMP pictures, through Qt's own reader, once the headers show that the pixel rows are all there.
#include <cstdlib>

#include "platform/picture/byte_reader.h"
#include "platform/picture/decoders.h"
#include "platform/picture/picture_limits.h"
#include "platform/picture/qt_reader.h"

namespace zandrel::picture {

namespace {

struct [[gnu::packed]] BitmapFileHeader {
  std::uint8_t bfType[2];
  std::uint32_t bfSize;
  std::uint16_t bfReserved1;
  std::uint16_t bfReserved2;
  std::uint32_t bfOffBits;
};
static_assert(sizeof(BitmapFileHeader) == 14);

// The OS/2 header of 16-bit sizes; the Windows info header after it has 32-bit ones and 40 bytes
// or more.
struct BitmapCoreHeader {
  std::uint32_t bcSize;
  std::uint16_t bcWidth;
  std::uint16_t bcHeight;
  std::uint16_t bcPlanes;
  std::uint16_t bcBitCount;
};
static_assert(sizeof(BitmapCoreHeader) == 12);

struct BitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

struct RowLayout {
  std::int64_t width;
  std::int64_t height;
  int bitsPerPixel;
};

// The layout of uncompressed rows; nothing for compressed ones, which Qt's reader checks itself.
std::optional<RowLayout> UncompressedLayout(std::span<const std::uint8_t> afterFileHeader) {
  if (const auto core = ByteReader(afterFileHeader).ReadStruct<BitmapCoreHeader>();
      core && core->bcSize == sizeof(BitmapCoreHeader)) {
    return RowLayout{core->bcWidth, core->bcHeight, core->bcBitCount};
  }
  const auto info = ByteReader(afterFileHeader).ReadStruct<BitmapInfoHeader>();
  if (!info || info->biSize < sizeof(BitmapInfoHeader) ||
      (info->biCompression != kBiRgb && info->biCompression != kBiBitfields)) {
    return std::nullopt;
  }
  // Negative heights mark rows stored top-down.
  return RowLayout{info->biWidth, std::llabs(std::int64_t{info->biHeight}), info->biBitCount};
}

// Whether the file is long enough for every row that its headers declare. Qt's reader would
// otherwise give a picture whose missing rows are left blank.
bool HoldsAllRows(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  const auto fileHeader = reader.ReadStruct<BitmapFileHeader>();
  if (!fileHeader) {
    return false;
  }
  const auto afterFileHeader = bytes.subspan(sizeof(BitmapFileHeader));
  const std::optional<RowLayout> layout = UncompressedLayout(afterFileHeader);
  if (!layout) {
    return true;
  }
  // Within the limits each factor is at most 2^14 (sides) or 2^6 (bits), so no product overflows.
  if (!AllowedPixelBytes(layout->width, layout->height, kMaxBytesPerPixel) ||
      layout->bitsPerPixel <= 0 || layout->bitsPerPixel > 64) {
    return false;
  }
  const std::int64_t rowBytes = (layout->width * layout->bitsPerPixel + 31) / 32 * 4;
  const std::int64_t firstRow = std::max<std::int64_t>(
      fileHeader->bfOffBits, std::int64_t{sizeof(BitmapFileHeader)} + sizeof(BitmapCoreHeader));
  return firstRow + rowBytes * layout->height <= static_cast<std::int64_t>(bytes.size());
}

}  // namespace

QImage DecodeBmp(std::span<const std::uint8_t> bytes) {
  if (!HoldsAllRows(bytes)) {
    return {};
  }
  QtPictureReader reader(bytes, "bmp");
  return reader.ReadChecked();
}

}  // namespace zandrel::picture
