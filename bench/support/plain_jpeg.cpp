// JPEG decoding with libjpeg's own loop, a scanline at a time into one pixel buffer.
#include "bench/support/plain_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace zandrel::bench {
namespace {

// Decodes a JPEG in memory into one heap buffer and returns its byte count. A fatal libjpeg error
// calls Jump, which casts info->err back to Failure; that works because `manager` is the first
// member. Control then lands in the setjmp branch, which returns 0.
struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void Jump(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

}  // namespace

std::size_t LibjpegDecode(std::string_view file, JpegPixels format) {
  jpeg_decompress_struct info{};
  Failure failure{};
  info.err = jpeg_std_error(&failure.manager);
  // Set before jpeg_create_decompress, which can already report an error through this manager.
  failure.manager.error_exit = &Jump;
  std::unique_ptr<unsigned char[]> pixels;
  if (setjmp(failure.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = format == JpegPixels::kBgrx ? JCS_EXT_BGRX : JCS_RGB;
  jpeg_start_decompress(&info);
  // The output fields hold final values only after jpeg_start_decompress; 200 BGRX pixels give 200
  // * 4 = 800 bytes a row, unpadded.
  const std::size_t stride = std::size_t{info.output_width} * info.output_components;
  const std::size_t size = stride * info.output_height;
  pixels.reset(new unsigned char[size]);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.get() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return size;
}

}  // namespace zandrel::bench
