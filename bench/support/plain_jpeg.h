// What a program with libjpeg alone does to decode a picture, for benchmarks to compare with.
#pragma once

#include <cstddef>
#include <string_view>

namespace zandrel::bench {

// Decodes a JPEG file to RGB pixels in one buffer; gives the number of pixel bytes, 0 on failure.
std::size_t LibjpegDecode(std::string_view file);

}  // namespace zandrel::bench
