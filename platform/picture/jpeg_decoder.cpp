// JPEG pictures through libjpeg, decoded straight into the rows of a QImage.
#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

// clang-format off: jpeglib.h needs <cstdio> first
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "platform/picture/decoders.h"
#include "platform/picture/picture_limits.h"

namespace zandrel::picture {

namespace {

// QImage::Format_RGB32 keeps 0xFFRRGGBB in native order: bytes B, G, R, FF on this machine.
static_assert(std::endian::native == std::endian::little);
constexpr J_COLOR_SPACE kRgb32ColourSpace = JCS_EXT_BGRX;

// Real progressive files have about ten scans; each scan walks the whole picture even when it
// carries no data, so a file of many empty scans would cost minutes. Beyond a count, the scans of
// a large picture are bounded by the pixels they walk in all: twelve passes over the largest
// picture allowed (twice what the largest progressive picture that fits the decoding limit needs
// for a script of six scans per component), which keeps any file to about a second.
constexpr int kMaxScans = 256;
constexpr std::int64_t kMaxScannedPixels = 12 * kMaxPixels;

// What libjpeg needs beside its whole-picture buffers: a few rows of blocks and samples across
// the widest picture allowed, and its tables.
constexpr std::size_t kWorkingBytes = std::size_t{16} << 20;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  // At the end of the input libjpeg pads the stream with an end marker and decodes the rest as
  // grey: a truncated file is not a picture. Other warnings (stray bytes, say) are tolerated.
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    OnError(cinfo);
  }
}

// Both sides are at most kMaxSide here (checked before decoding starts), so the area fits.
int ScanLimit(const jpeg_decompress_struct& cinfo) {
  const std::int64_t pixels = std::int64_t{cinfo.image_width} * cinfo.image_height;
  return static_cast<int>(std::min<std::int64_t>(kMaxScans, kMaxScannedPixels / pixels));
}

void OnProgress(j_common_ptr cinfo) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > ScanLimit(*decompress)) {
    OnError(cinfo);
  }
}

// The coefficient buffer that libjpeg keeps for the whole picture when it has more than one scan:
// a block of 64 two-byte coefficients for every 8 x 8 samples of each component, rounded up to
// whole MCUs. Within the side limit each factor is small (at most 2^11 blocks a side, 10
// components), so the sum cannot overflow.
std::size_t WholePictureCoefficientBytes(j_decompress_ptr cinfo) {
  if (!jpeg_has_multiple_scans(cinfo)) {
    return 0;
  }
  std::size_t bytes = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& component = cinfo->comp_info[i];
    const auto roundUp = [](std::size_t value, std::size_t step) {
      return (value + step - 1) / step * step;
    };
    bytes +=
        roundUp(component.width_in_blocks, static_cast<std::size_t>(component.h_samp_factor)) *
        roundUp(component.height_in_blocks, static_cast<std::size_t>(component.v_samp_factor)) *
        sizeof(JBLOCK);
  }
  return bytes;
}

// Everything with a destructor lives here, outside the function that calls setjmp, so that a
// longjmp out of libjpeg skips no destructor and leaves nothing half-owned.
struct JpegSession {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};
  QImage image;
  std::vector<JSAMPROW> rows;

  // Safe whether or not jpeg_create_decompress ran or finished: it frees only what was made.
  ~JpegSession() { jpeg_destroy_decompress(&cinfo); }
};

// Photoshop writes CMYK inverted and says so with an Adobe marker; others write it plain.
void CmykRowToRgb32(std::uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x) {
    std::uint8_t* p = row + std::size_t{x} * 4;
    const int c = inverted ? p[0] : 255 - p[0];
    const int m = inverted ? p[1] : 255 - p[1];
    const int y = inverted ? p[2] : 255 - p[2];
    const int k = inverted ? p[3] : 255 - p[3];
    *reinterpret_cast<QRgb*>(p) = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

bool Decompress(std::span<const std::uint8_t> bytes, JpegSession& session) {
  jpeg_decompress_struct& cinfo = session.cinfo;
  if (setjmp(session.errors.jump) != 0) {
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  session.progress.progress_monitor = OnProgress;
  cinfo.progress = &session.progress;
  jpeg_read_header(&cinfo, TRUE);

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool rgb = cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.jpeg_color_space == JCS_RGB ||
                   cinfo.jpeg_color_space == JCS_YCbCr;
  if (!cmyk && !rgb) {
    return false;
  }
  cinfo.out_color_space = cmyk ? JCS_CMYK : kRgb32ColourSpace;
  // Checked here, before jpeg_start_decompress allocates anything sized by the picture: the pixels
  // and libjpeg's own buffers together stay within the decoding limit. libjpeg is held to what is
  // left as well; having no backing store, it fails rather than go over.
  const std::optional<std::size_t> pixelBytes =
      AllowedPixelBytes(cinfo.image_width, cinfo.image_height, kMaxBytesPerPixel);
  if (!pixelBytes || WholePictureCoefficientBytes(&cinfo) > kMaxDecodeBytes - *pixelBytes) {
    return false;
  }
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxDecodeBytes - *pixelBytes + kWorkingBytes);
  session.image = AllocateImage(cinfo.image_width, cinfo.image_height, QImage::Format_RGB32);
  if (session.image.isNull()) {
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != 4) {
    return false;
  }
  session.rows.resize(cinfo.output_height);
  for (JDIMENSION y = 0; y < cinfo.output_height; ++y) {
    session.rows[y] = session.image.scanLine(static_cast<int>(y));
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION read =
        jpeg_read_scanlines(&cinfo, session.rows.data() + first, cinfo.output_height - first);
    if (read == 0) {
      return false;
    }
    if (cmyk) {
      for (JDIMENSION y = first; y < first + read; ++y) {
        CmykRowToRgb32(session.rows[y], cinfo.output_width, cinfo.saw_Adobe_marker != 0);
      }
    }
  }
  return true;
}

}  // namespace

QImage DecodeJpeg(std::span<const std::uint8_t> bytes) {
  JpegSession session;
  session.cinfo.err = jpeg_std_error(&session.errors.base);
  session.errors.base.error_exit = OnError;
  session.errors.base.emit_message = OnMessage;
  if (!Decompress(bytes, session)) {
    return {};
  }
  return std::move(session.image);
}

}  // namespace zandrel::picture
