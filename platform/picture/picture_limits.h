// The size limits that every picture decoder checks before it allocates pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QImage>

namespace zandrel::picture {

inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;
// The widest pixel any decoder makes is 4 bytes (ARGB32), so Qt's readers may allocate the same.
inline constexpr int kMaxBytesPerPixel = 4;
inline constexpr int kQtAllocationLimitMegabytes =
    static_cast<int>(kMaxPixels * kMaxBytesPerPixel / (1024 * 1024));
// The most that the decoding of one picture may hold at once in buffers sized by the picture: the
// pixels of the largest picture allowed. A decoder's own whole-picture buffers (libjpeg's
// coefficients, Qt's canvases) count against it together with the pixels it gives.
inline constexpr std::size_t kMaxDecodeBytes =
    static_cast<std::size_t>(kMaxPixels) * kMaxBytesPerPixel;

// The byte size of a width x height picture of `bytesPerPixel` bytes each, or nothing when a side
// is not positive, a side is over kMaxSide, the area is over kMaxPixels, or the product overflows.
std::optional<std::size_t> AllowedPixelBytes(std::int64_t width, std::int64_t height,
                                             int bytesPerPixel);

// A new image of that size (its pixels uninitialised), or a null one when the size breaks the
// limits. A failed allocation within the limits is fatal.
QImage AllocateImage(std::int64_t width, std::int64_t height, QImage::Format format);

}  // namespace zandrel::picture
