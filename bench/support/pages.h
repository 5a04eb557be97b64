// The pages the benchmarks serve: playlist-like markup of a chosen size, with or without a
// declared character set.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zandrel::bench {

enum class Declared { kUtf8, kNothing };

// About `size` bytes (never less) of UTF-8 markup: a head that declares `declared` in a meta
// tag, then list items of Chinese song names, with `middle` placed halfway.
std::string PlaylistPage(std::size_t size, Declared declared, std::string_view middle = "");

}  // namespace zandrel::bench
