// PCX pictures (1-bit, 4-bit, 8-bit with palette, 24-bit; run-length encoded): our own decoder,
// since no library here reads them.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/picture/byte_reader.h"
#include "platform/picture/decoders.h"
#include "platform/picture/picture_limits.h"

namespace zandrel::picture {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the header's 16-bit fields are little-endian and read in place");

struct PcxHeader {
  std::uint8_t manufacturer;
  std::uint8_t version;
  std::uint8_t encoding;
  std::uint8_t bitsPerPixel;
  std::uint16_t xMin;
  std::uint16_t yMin;
  std::uint16_t xMax;
  std::uint16_t yMax;
  std::uint16_t hDpi;
  std::uint16_t vDpi;
  std::uint8_t colormap[48];
  std::uint8_t reserved;
  std::uint8_t nPlanes;
  std::uint16_t bytesPerLine;
  std::uint16_t paletteInfo;
  std::uint16_t hScreenSize;
  std::uint16_t vScreenSize;
  std::uint8_t filler[54];
};
static_assert(sizeof(PcxHeader) == 128);

constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kRunLengthEncoding = 1;
// Version 3 means "no palette in the file": the standard EGA colours apply.
constexpr std::uint8_t kVersionWithoutPalette = 3;
constexpr std::uint8_t kVgaPaletteMarker = 0x0C;
constexpr std::size_t kVgaPaletteSize = 1 + 256 * 3;

using Palette = std::vector<QRgb>;

const std::array<QRgb, 16> kEgaColours = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

enum class PcxLayout {
  kIndexed,   // up to 16 colours: 1 bit in 1 to 4 planes, or 4 bits in 1 plane
  kIndexed8,  // 256 colours, the palette after the pixel data
  kRgb24,     // 8 bits in each of 3 planes: red, green, blue
};

std::optional<PcxLayout> LayoutOf(const PcxHeader& header) {
  const int bits = header.bitsPerPixel;
  const int planes = header.nPlanes;
  if ((bits == 1 && planes >= 1 && planes <= 4) || (bits == 4 && planes == 1)) {
    return PcxLayout::kIndexed;
  }
  if (bits == 8 && planes == 1) {
    return PcxLayout::kIndexed8;
  }
  if (bits == 8 && planes == 3) {
    return PcxLayout::kRgb24;
  }
  return std::nullopt;
}

QRgb ColourAt(std::span<const std::uint8_t> rgb, std::size_t index) {
  return qRgb(rgb[index * 3], rgb[index * 3 + 1], rgb[index * 3 + 2]);
}

Palette HeaderPalette(const PcxHeader& header) {
  const std::span<const std::uint8_t> colormap(header.colormap);
  const bool monochrome = header.bitsPerPixel == 1 && header.nPlanes == 1;
  if (monochrome) {
    // Many writers leave the palette zeroed for a black-and-white picture.
    const bool paletteGiven = header.version != kVersionWithoutPalette &&
                              std::memcmp(header.colormap, header.colormap + 3, 3) != 0;
    return paletteGiven ? Palette{ColourAt(colormap, 0), ColourAt(colormap, 1)}
                        : Palette{qRgb(0, 0, 0), qRgb(255, 255, 255)};
  }
  if (header.version == kVersionWithoutPalette) {
    return Palette(kEgaColours.begin(), kEgaColours.end());
  }
  Palette palette;
  for (std::size_t i = 0; i < 16; ++i) {
    palette.push_back(ColourAt(colormap, i));
  }
  return palette;
}

// Runs may go on from one scan line into the next, so the run in progress is kept between lines.
class RunLengthReader {
 public:
  explicit RunLengthReader(std::span<const std::uint8_t> data) : reader_(data) {}

  // Fills `out` wholly; false when the data ends first.
  bool Fill(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
      if (runLeft_ > 0) {
        const std::size_t n = std::min(runLeft_, out.size() - filled);
        std::memset(out.data() + filled, runValue_, n);
        runLeft_ -= n;
        filled += n;
        continue;
      }
      const std::optional<std::uint8_t> code = reader_.ReadByte();
      if (!code) {
        return false;
      }
      if ((*code & 0xC0) != 0xC0) {
        out[filled++] = *code;
        continue;
      }
      const std::optional<std::uint8_t> value = reader_.ReadByte();
      if (!value) {
        return false;
      }
      runLeft_ = *code & 0x3F;
      runValue_ = *value;
    }
    return true;
  }

 private:
  ByteReader reader_;
  std::size_t runLeft_ = 0;
  std::uint8_t runValue_ = 0;
};

// The palette index of pixel `x` in a scan line of `planes` planes of `bits` bits per pixel; plane
// p gives bits p*bits and up of the index, the leftmost pixel sits in the high bits of a byte.
std::size_t IndexAt(std::span<const std::uint8_t> line, std::size_t bytesPerLine, int planes,
                    int bits, std::size_t x) {
  const std::size_t bitPosition = x * static_cast<std::size_t>(bits);
  const int shift = 8 - bits - static_cast<int>(bitPosition % 8);
  const unsigned mask = (1u << bits) - 1;
  std::size_t index = 0;
  for (int p = 0; p < planes; ++p) {
    const std::uint8_t byte = line[static_cast<std::size_t>(p) * bytesPerLine + bitPosition / 8];
    index |= static_cast<std::size_t>((byte >> shift) & mask) << (p * bits);
  }
  return index;
}

void ConvertLine(std::span<const std::uint8_t> line, const PcxHeader& header, PcxLayout layout,
                 const Palette& palette, std::span<QRgb> out) {
  const std::size_t bytesPerLine = header.bytesPerLine;
  for (std::size_t x = 0; x < out.size(); ++x) {
    switch (layout) {
      case PcxLayout::kIndexed: {
        const std::size_t index =
            IndexAt(line, bytesPerLine, header.nPlanes, header.bitsPerPixel, x);
        // A 1-bit picture in 3 planes names 8 colours of a 16-colour palette; 2 planes name 4.
        out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        break;
      }
      case PcxLayout::kIndexed8:
        out[x] = palette[line[x]];
        break;
      case PcxLayout::kRgb24:
        out[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
        break;
    }
  }
}

}  // namespace

bool HasPcxSignature(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != kManufacturer || bytes[2] != kRunLengthEncoding) {
    return false;
  }
  const std::uint8_t version = bytes[1];
  const std::uint8_t bits = bytes[3];
  const bool knownVersion = version == 0 || (version >= 2 && version <= 5);
  return knownVersion && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

QImage DecodePcx(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  const std::optional<PcxHeader> header = reader.ReadStruct<PcxHeader>();
  if (!header || !HasPcxSignature(bytes) || header->xMax < header->xMin ||
      header->yMax < header->yMin) {
    return {};
  }
  const std::optional<PcxLayout> layout = LayoutOf(*header);
  const std::int64_t width = std::int64_t{header->xMax} - header->xMin + 1;
  const std::int64_t height = std::int64_t{header->yMax} - header->yMin + 1;
  if (!layout || !AllowedPixelBytes(width, height, kMaxBytesPerPixel) ||
      std::int64_t{header->bytesPerLine} * 8 < width * header->bitsPerPixel) {
    return {};
  }

  std::span<const std::uint8_t> pixelData = bytes.subspan(sizeof(PcxHeader));
  Palette palette;
  if (*layout == PcxLayout::kIndexed8) {
    if (pixelData.size() < kVgaPaletteSize ||
        pixelData[pixelData.size() - kVgaPaletteSize] != kVgaPaletteMarker) {
      return {};
    }
    const auto rgb = pixelData.last(kVgaPaletteSize - 1);
    for (std::size_t i = 0; i < 256; ++i) {
      palette.push_back(ColourAt(rgb, i));
    }
    pixelData = pixelData.first(pixelData.size() - kVgaPaletteSize);
  } else if (*layout == PcxLayout::kIndexed) {
    palette = HeaderPalette(*header);
  }

  QImage image = AllocateImage(width, height, QImage::Format_RGB32);
  // At most 65535 bytes in each of 4 planes: small whatever the header says.
  std::vector<std::uint8_t> line(std::size_t{header->bytesPerLine} * header->nPlanes);
  RunLengthReader runs(pixelData);
  for (int y = 0; y < image.height(); ++y) {
    if (!runs.Fill(line)) {
      return {};
    }
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    ConvertLine(line, *header, *layout, palette,
                std::span<QRgb>(row, static_cast<std::size_t>(width)));
  }
  return image;
}

}  // namespace zandrel::picture
