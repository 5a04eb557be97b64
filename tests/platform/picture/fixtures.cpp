// Small pictures of every kind, made by real writers (libjpeg, libpng, Qt) or laid out by hand
// after their formats, for the picture tests.
#include "tests/platform/picture/fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#include <QBuffer>

namespace zandrel::testing {

namespace {

// The low byte goes first, so 0x1234 is written as 34 12. Bits above the low 16 are dropped: a
// value over 65535 wraps.
void PutLe16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Writes the low half before the high half, so 0x12345678 becomes 78 56 34 12.
void PutLe32(Bytes& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// Drops the alpha and writes red first, as PCX palettes want it. Icon pixels run blue first, so
// MakeIconFile lays those out itself.
void PutRgb(Bytes& out, QRgb colour) {
  out.push_back(static_cast<std::uint8_t>(qRed(colour)));
  out.push_back(static_cast<std::uint8_t>(qGreen(colour)));
  out.push_back(static_cast<std::uint8_t>(qBlue(colour)));
}

// PNG numbers are big-endian, unlike the icon, PCX and GIF fields: 13 becomes 00 00 00 0D.
void PutBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

// A PNG chunk: length, type, data, and the CRC of type and data.
Bytes PngChunk(const char (&type)[5], const Bytes& data) {
  Bytes out;
  // The length counts the data alone, not the type, the CRC or itself.
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  // The fifth character of `type` is the literal's closing NUL, which must stay out of the file.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC is carried on from the type into the data, which gives the same value as one pass over
  // both joined together.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  PutBe32(out, static_cast<std::uint32_t>(crc));
  return out;
}

Bytes ZlibCompressed(const Bytes& data) {
  // `size` goes in as the room available, a worst case from compressBound, and comes back as the
  // bytes used. Without the resize below, unused zeros would follow the zlib stream.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// libpng calls this for each piece of output, so it must append and not overwrite. The I/O pointer
// is the vector that EncodeInterlacedGrayAlphaPng registers, which has to outlive the writing.
void AppendPngBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red depends on x alone and green on y alone. Red goes 10, 50, ... 250 and then wraps to 34
      // at x = 7; it first repeats at x = 32, and green at y = 64, so pictures up to 32 x 64 have
      // no two pixels alike. qRgb makes each pixel opaque.
      image.setPixel(x, y,
                     qRgb((40 * x + 10) % 256, (60 * y + 20) % 256, (x * 7 + y * 13) * 9 % 256));
    }
  }
  return image;
}

QImage Quadrants() {
  QImage image(16, 16, QImage::Format_ARGB32);
  const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The row half picks the pair and the column half the member: x = 9, y = 3 gives 0 * 2 + 1,
      // green. The edges fall on JPEG's own 8 x 8 block grid, so no block of a full-size component
      // mixes two colours.
      image.setPixel(x, y, colours[(y / 8) * 2 + x / 8]);
    }
  }
  return image;
}

Bytes WriteJpeg(const JpegLayout& layout,
                const std::function<void(int y, std::vector<std::uint8_t>& row)>& fillRow) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error, so there is no failure return
  // to handle here.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one and enlarges it as needed. `buffer` and `size` are
  // final only after jpeg_finish_compress, and freeing the memory falls to this function.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(layout.width);
  cinfo.image_height = static_cast<JDIMENSION>(layout.height);
  cinfo.input_components = layout.components;
  // The component count and the colour space must agree, and both must be set before
  // jpeg_set_defaults, which derives the file's own colour space from the latter: RGB is stored as
  // YCbCr, CMYK stays CMYK with an Adobe marker.
  cinfo.in_color_space = layout.components == 1   ? JCS_GRAYSCALE
                         : layout.components == 4 ? JCS_CMYK
                                                  : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Quality, sampling and progression come after the defaults, which would otherwise overwrite
  // them. They must also come before jpeg_start_compress, which fixes the settings for the whole
  // picture.
  if (layout.quality) {
    jpeg_set_quality(&cinfo, *layout.quality, TRUE);
  }
  if (layout.fullChroma) {
    for (int i = 0; i < cinfo.num_components; ++i) {
      // With every factor at 1 no component is sampled more densely than another, so the chroma
      // keeps its full size.
      cinfo.comp_info[i].h_samp_factor = 1;
      cinfo.comp_info[i].v_samp_factor = 1;
    }
  }
  if (layout.progressive) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row;
  for (int y = 0; y < layout.height; ++y) {
    fillRow(y, row);
    // The pointer is taken anew for each row because `fillRow` may make the vector reallocate.
    // libjpeg reads width * components samples from it, so `fillRow` must leave at least that
    // many.
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before libjpeg's buffer is freed.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return out;
}

Bytes EncodeJpeg(const QImage& image, JpegColour colour, JpegScans scans) {
  // This count must match what the switch below appends for each pixel: 1 for gray, 3 for YCbCr
  // and 4 for CMYK.
  const int components = colour == JpegColour::kGray ? 1 : colour == JpegColour::kYCbCr ? 3 : 4;
  const JpegLayout layout{.width = image.width(),
                          .height = image.height(),
                          .components = components,
                          .quality = 100,
                          .fullChroma = true,
                          .progressive = scans == JpegScans::kProgressive};
  // Top quality and full chroma keep the loss small enough to compare colours after decoding.
  return WriteJpeg(layout, [&](int y, std::vector<std::uint8_t>& row) {
    // WriteJpeg hands the same vector to each call; without the clear, new samples would land
    // behind the old ones and row 0 would be written again and again.
    row.clear();
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      switch (colour) {
        case JpegColour::kYCbCr:
          row.insert(row.end(),
                     {static_cast<JSAMPLE>(qRed(pixel)), static_cast<JSAMPLE>(qGreen(pixel)),
                      static_cast<JSAMPLE>(qBlue(pixel))});
          break;
        case JpegColour::kGray:
          row.push_back(static_cast<JSAMPLE>(qGray(pixel)));
          break;
        case JpegColour::kAdobeCmyk:
          // Inverted as Photoshop stores it: C', M', Y' = R, G, B and K' = 255 (no black).
          row.insert(row.end(),
                     {static_cast<JSAMPLE>(qRed(pixel)), static_cast<JSAMPLE>(qGreen(pixel)),
                      static_cast<JSAMPLE>(qBlue(pixel)), 255});
          break;
      }
    }
  });
}

Bytes EncodeWithQt(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // A failed save, such as for a format Qt cannot write, gives an empty result and no error.
  if (!image.save(&buffer, format)) {
    return {};
  }
  return Bytes(data.begin(), data.end());
}

Bytes EncodeInterlacedGrayAlphaPng(const QImage& image) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
               static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_GRAY_ALPHA,
               PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The outer vector gets its full size up front, so the rows never move while `rowPointers`
  // refers to them. Adam7 goes over the picture in seven passes, so all rows have to exist before
  // writing starts.
  std::vector<Bytes> rows(static_cast<std::size_t>(image.height()));
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < image.height(); ++y) {
    Bytes& row = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < image.width(); ++x) {
      row.push_back(static_cast<std::uint8_t>(qGray(image.pixel(x, y))));
      row.push_back(static_cast<std::uint8_t>(qAlpha(image.pixel(x, y))));
    }
    // Taken only once the row is complete, as push_back may move its storage.
    rowPointers.push_back(row.data());
  }
  png_set_rows(png, info, rowPointers.data());
  // Writes header, passes and end in one call, from the rows set just before.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakeIconFile(const std::vector<QImage>& images, int type) {
  constexpr std::uint32_t kDirectoryEntrySize = 16;
  constexpr std::uint32_t kInfoHeaderSize = 40;
  Bytes out;
  PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(type));
  PutLe16(out, static_cast<unsigned>(images.size()));
  std::vector<Bytes> bodies;
  for (const QImage& image : images) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Mask rows hold one bit a pixel, padded to whole 4-byte units: width 13 gives 44 / 32 * 4 = 4
    // bytes, width 33 gives 64 / 32 * 4 = 8.
    const std::uint32_t maskRow = (width + 31) / 32 * 4;
    Bytes body;
    PutLe32(body, kInfoHeaderSize);
    PutLe32(body, width);
    PutLe32(body, height * 2);  // the colour rows and then the mask rows
    PutLe16(body, 1);
    PutLe16(body, 32);
    PutLe32(body, 0);
    // Counts colour and mask rows but not the header: 13 x 9 gives 468 + 36 = 504.
    PutLe32(body, width * height * 4 + maskRow * height);
    for (int i = 0; i < 4; ++i) {
      PutLe32(body, 0);
    }
    // Rows are stored bottom-up, as in a BMP.
    for (int y = image.height() - 1; y >= 0; --y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        body.insert(
            body.end(),
            {static_cast<std::uint8_t>(qBlue(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
             static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qAlpha(pixel))});
      }
    }
    // A mask of zeros hides nothing, which leaves transparency to the alpha bytes.
    body.insert(body.end(), std::size_t{maskRow} * height, 0);
    bodies.push_back(std::move(body));
  }
  // The bodies follow the 6-byte header and the whole directory, so the first of two images starts
  // at 6 + 32 = 38. They are built beforehand because each directory entry needs its body's size.
  auto offset = static_cast<std::uint32_t>(6 + kDirectoryEntrySize * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<std::uint8_t>(images[i].width() & 0xFF));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(images[i].height() & 0xFF));
    out.push_back(0);
    out.push_back(0);
    PutLe16(out, type == 1 ? 1 : 0);   // planes, or a cursor's hot spot x
    PutLe16(out, type == 1 ? 32 : 0);  // bits per pixel, or a cursor's hot spot y
    PutLe32(out, static_cast<std::uint32_t>(bodies[i].size()));
    PutLe32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const Bytes& body : bodies) {
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

// The directory's size comes from the caller and is not read from the PNG, so a test can make the
// two disagree.
Bytes MakeIconFileOfPng(const Bytes& png, int width, int height) {
  Bytes out;
  PutLe16(out, 0);
  PutLe16(out, 1);
  PutLe16(out, 1);
  out.push_back(static_cast<std::uint8_t>(width & 0xFF));  // 0 stands for 256
  out.push_back(static_cast<std::uint8_t>(height & 0xFF));
  out.push_back(0);
  out.push_back(0);
  PutLe16(out, 1);
  PutLe16(out, 32);
  PutLe32(out, static_cast<std::uint32_t>(png.size()));
  // With a single directory entry the PNG starts at byte 22.
  PutLe32(out, 6 + 16);
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

Bytes WithTextChunks(const Bytes& png, PngText kind, int count, std::size_t inflatedBytes) {
  // zTXt: keyword, NUL, method 0, zlib text. iTXt: keyword, NUL, compressed flag 1, method 0,
  // an empty language tag and translated keyword (each NUL-terminated), zlib text.
  Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  if (kind == PngText::kItxt) {
    // The last zero, zTXt's method, becomes iTXt's compressed flag. The three zeros added next are
    // the method and the two empty strings.
    data.back() = 1;
    data.insert(data.end(), {0, 0, 0});
  }
  // One repeated letter shrinks about a thousandfold, so a small file can demand a great deal of
  // memory when inflated.
  const Bytes text = ZlibCompressed(Bytes(inflatedBytes, 'z'));
  data.insert(data.end(), text.begin(), text.end());
  const Bytes chunk = kind == PngText::kZtxt ? PngChunk("zTXt", data) : PngChunk("iTXt", data);
  // The signature (8 bytes) and the IHDR chunk (25 bytes) come first in every PNG file.
  constexpr std::ptrdiff_t kAfterHeader = 8 + 25;
  Bytes out(png.begin(), png.begin() + kAfterHeader);
  for (int i = 0; i < count; ++i) {
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  out.insert(out.end(), png.begin() + kAfterHeader, png.end());
  return out;
}

Bytes RunLengthEncode(const Bytes& line) {
  Bytes out;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t run = 1;
    // A run stops at 63 because the count byte has only six bits for it beside its two marker
    // bits.
    while (i + run < line.size() && line[i + run] == line[i] && run < 63) {
      ++run;
    }
    // A single byte of 0xC0 or more would read as a count, so it gets a count of 1: 05 05 05 C1
    // becomes C3 05 C1 C1.
    if (run > 1 || line[i] >= 0xC0) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    }
    out.push_back(line[i]);
    i += run;
  }
  return out;
}

Bytes MakePcx(const PcxFields& fields, const std::vector<Bytes>& lines) {
  Bytes out = {0x0A, static_cast<std::uint8_t>(fields.version), 1,
               static_cast<std::uint8_t>(fields.bitsPerPixel)};
  PutLe16(out, 0);
  PutLe16(out, 0);
  // The header holds the last column and row, not the size, so width 13 is stored as 12.
  PutLe16(out, static_cast<unsigned>(fields.width - 1));
  PutLe16(out, static_cast<unsigned>(fields.height - 1));
  PutLe16(out, 72);
  PutLe16(out, 72);
  for (std::size_t i = 0; i < 16; ++i) {
    // The header has room for exactly 16 colours: missing ones are filled with black and further
    // ones ignored.
    PutRgb(out, i < fields.headerPalette.size() ? fields.headerPalette[i] : qRgb(0, 0, 0));
  }
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(fields.planes));
  PutLe16(out, static_cast<unsigned>(fields.bytesPerLine));
  PutLe16(out, 1);
  PutLe16(out, 0);
  PutLe16(out, 0);
  // Pads the header to its fixed 128 bytes, where the pixel data begins.
  out.resize(128, 0);
  for (const Bytes& line : lines) {
    // Each line is encoded by itself, so no run crosses from one line into the next.
    const Bytes encoded = RunLengthEncode(line);
    out.insert(out.end(), encoded.begin(), encoded.end());
  }
  if (fields.vgaPalette) {
    // This marker announces the palette. Readers look for it 769 bytes before the end of the file,
    // which holds only with exactly 256 colours and nothing after them.
    out.push_back(0x0C);
    for (QRgb colour : *fields.vgaPalette) {
      PutRgb(out, colour);
    }
  }
  return out;
}

namespace {

// The frames of MakeGif and MakeTwoFrameGif: `delays` in 1/100 s, red first, then blue.
Bytes MakeGifOf(int width, int height, const std::vector<int>& delays) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(out, static_cast<unsigned>(width));
  PutLe16(out, static_cast<unsigned>(height));
  const Bytes afterScreen = {0x80, 0,    0,                     // 2 colours
                             0xFF, 0,    0,    0,   0,   0xFF,  // red, blue
                             0x21, 0xFF, 0x0B, 'N', 'E', 'T',  'S', 'C', 'A', 'P',
                             'E',  '2',  '.',  '0', 3,   1,    0,   0,   0};  // loop for ever
  out.insert(out.end(), afterScreen.begin(), afterScreen.end());
  // Each frame: a control block (leave in place, delay in 1/100 s), the image descriptor, then
  // LZW data of minimum code size 2: clear, the colour's index, end.
  const std::uint8_t lzw[2] = {0x44, 0x4C};
  for (std::size_t i = 0; i < delays.size(); ++i) {
    // Only the low byte of the delay is written, so delays must lie in 0 to 255. The frame stays 1
    // x 1 at the top-left whatever the canvas, which keeps the file tiny even for a vast one.
    const Bytes frame = {0x21,       0xF9, 4, 0x04, static_cast<std::uint8_t>(delays[i]),
                         0,          0,    0, 0x2C, 0,
                         0,          0,    0, 1,    0,
                         1,          0,    0, 2,    2,
                         lzw[i % 2], 0x01, 0};
    out.insert(out.end(), frame.begin(), frame.end());
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace

Bytes MakeGif(GifFrames frames) {
  return MakeGifOf(1, 1,
                   frames == GifFrames::kTwo ? std::vector<int>{10, 20} : std::vector<int>{10});
}

Bytes MakeTwoFrameGif(const GifCanvas& canvas) {
  return MakeGifOf(canvas.width, canvas.height,
                   {canvas.delayCentiseconds, canvas.delayCentiseconds});
}

namespace {

std::filesystem::path TestDataRoot() {
  return ZANDREL_TEST_DATA_DIR;
}

}  // namespace

Bytes ReadTestData(const std::string& relativePath) {
  // Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives
  // an empty result.
  std::ifstream file(TestDataRoot() / relativePath, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> TestDataFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened yields no entries and does not throw.
  // Subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataRoot() / folder, error)) {
    if (entry.is_regular_file()) {
      // The name keeps its folder, so it can go straight to ReadTestData.
      names.push_back(folder + "/" + entry.path().filename().string());
    }
  }
  // Directory order is unspecified; sorting makes it the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zandrel::testing
