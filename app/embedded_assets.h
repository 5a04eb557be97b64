// The assets embedded into the program at build time.
#pragma once

#include <cstdint>
#include <span>

namespace zandrel {

// assets/icon.ico: the window's icon, 64 x 64 at 32 bits per pixel.
std::span<const std::uint8_t> IconFile();

// assets/placeholder.jpg: the 200 x 200 picture shown before the first load.
std::span<const std::uint8_t> PlaceholderPicture();

}  // namespace zandrel
