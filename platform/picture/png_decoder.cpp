// PNG pictures through libpng, every colour type expanded to ARGB32 rows of a QImage.
#include <bit>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/picture/decoders.h"
#include "platform/picture/picture_limits.h"

namespace zandrel::picture {

namespace {

// QImage::Format_ARGB32 keeps 0xAARRGGBB in native order: bytes B, G, R, A on this machine.
static_assert(std::endian::native == std::endian::little);

// The chunks that libpng still reads whole (palette, transparency) are far smaller than this.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

struct PngInput {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

void ReadInput(png_structp png, png_bytep out, std::size_t length) {
  auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > input->bytes.size() - input->position) {
    png_error(png, "read past the end of the input");
  }
  std::memcpy(out, input->bytes.data() + input->position, length);
  input->position += length;
}

// Errors end the decoding quietly; nothing is written to stderr.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Everything with a destructor lives here, outside the function that calls setjmp, so that a
// longjmp out of libpng skips no destructor and leaves nothing half-owned.
struct PngSession {
  PngInput input;
  png_structp png = nullptr;
  png_infop info = nullptr;
  QImage image;
  std::vector<png_bytep> rows;

  ~PngSession() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

void SetArgb32Transforms(png_structp png, png_infop info) {
  const png_byte colourType = png_get_color_type(png, info);
  // Palettes become RGB, gray of under 8 bits becomes 8 bits, a tRNS chunk becomes alpha.
  png_set_expand(png);
  if (png_get_bit_depth(png, info) == 16) {
    png_set_scale_16(png);
  }
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_gray_to_rgb(png);
  }
  png_set_bgr(png);
  // Applies only where there is no alpha channel to keep.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

bool Decompress(PngSession& session) {
  png_structp png = session.png;
  png_infop info = session.info;
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_set_read_fn(png, &session.input, ReadInput);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  // Only the header, palette, transparency and image data make the picture. Every other chunk is
  // skipped over unread, so that no text or colour profile is ever inflated: a file may carry
  // hundreds of them, each inflating to megabytes.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  // Checked here, before libpng allocates anything sized by the picture.
  session.image = AllocateImage(png_get_image_width(png, info), png_get_image_height(png, info),
                                QImage::Format_ARGB32);
  if (session.image.isNull()) {
    return false;
  }
  SetArgb32Transforms(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{png_get_image_width(png, info)} * 4) {
    return false;
  }
  const int height = session.image.height();
  session.rows.resize(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    session.rows[static_cast<std::size_t>(y)] = session.image.scanLine(y);
  }
  png_read_image(png, session.rows.data());
  return true;
}

}  // namespace

QImage DecodePng(std::span<const std::uint8_t> bytes) {
  PngSession session;
  session.input.bytes = bytes;
  session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (session.png == nullptr) {
    return {};
  }
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr || !Decompress(session)) {
    return {};
  }
  return std::move(session.image);
}

}  // namespace zandrel::picture
