// Decoding a 1024 x 1024 baseline JPEG through the picture layer, against libjpeg's own
// decompression loop into a plain buffer in the same run.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace {

constexpr int kSide = 1024;

// A cover-like picture: smooth gradients with some texture, encoded as a camera or a web server
// would (quality 90, chroma halved both ways).
const std::vector<std::uint8_t>& CoverJpeg() {
  static const std::vector<std::uint8_t> bytes = zandrel::testing::WriteJpeg(
      {.width = kSide, .height = kSide, .components = 3, .quality = 90},
      [](int y, std::vector<std::uint8_t>& row) {
        row.resize(kSide * 3);
        for (int x = 0; x < kSide; ++x) {
          const double wave = 40 * std::sin(x * 0.05) * std::cos(y * 0.03);
          row[x * 3] = static_cast<JSAMPLE>((x / 4 + static_cast<int>(wave) + 256) % 256);
          row[x * 3 + 1] = static_cast<JSAMPLE>((y / 4 + (x * y) % 17) % 256);
          row[x * 3 + 2] = static_cast<JSAMPLE>((128 + static_cast<int>(wave) + (x ^ y) % 9) % 256);
        }
      });
  return bytes;
}

void PictureDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = CoverJpeg();
  for (auto _ : state) {
    zandrel::Picture picture = zandrel::Picture::Decode(bytes);
    benchmark::DoNotOptimize(picture.image().constBits());
    if (picture.empty()) {
      state.SkipWithError("not decoded");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// libjpeg's own loop: header, start, scan lines into a fresh buffer. `colourSpace` is what the
// rows come out as: the layer asks for 4-byte BGRX rows, libjpeg's default is 3-byte RGB.
void LibjpegLoop(benchmark::State& state, J_COLOR_SPACE colourSpace, int bytesPerPixel) {
  const std::vector<std::uint8_t>& bytes = CoverJpeg();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = colourSpace;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * bytesPerPixel;
    std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * cinfo.output_height]);
    std::vector<JSAMPROW> rows(cinfo.output_height);
    for (JDIMENSION y = 0; y < cinfo.output_height; ++y) {
      rows[y] = pixels.get() + y * stride;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
      jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                          cinfo.output_height - cinfo.output_scanline);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(PictureDecode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegLoop, bgrx, JCS_EXT_BGRX, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegLoop, rgb, JCS_RGB, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
