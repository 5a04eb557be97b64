// What a program with libjpeg alone does to decode a picture, for benchmarks to compare with.
#pragma once

#include <cstddef>
#include <string_view>

namespace zandrel::bench {

// What each pixel comes out as: 3-byte RGB (libjpeg's default) or 4-byte BGRX rows.
enum class JpegPixels { kRgb, kBgrx };

// Decodes a JPEG file to pixels of `format` in one buffer; gives the number of pixel bytes, 0 on
// failure.
std::size_t LibjpegDecode(std::string_view file, JpegPixels format = JpegPixels::kRgb);

}  // namespace zandrel::bench
