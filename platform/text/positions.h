// Between the 1-based int positions of the text operations and the byte offsets inside them.
#pragma once

#include <climits>
#include <cstddef>

#include "platform/text/fatal.h"

namespace zandrel::positions {

// A start position of 1 or less means the first byte.
constexpr std::size_t StartOffset(int start) {
  return start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
}

// Every length and position must fit the int the operations answer in; a text that outgrew it
// is a broken invariant, not a result.
inline int IntLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) {
    FatalError("text longer than the largest position");
  }
  return static_cast<int>(size);
}

inline int PositionOf(std::size_t offset) {
  return IntLength(offset + 1);
}

// How many of `n` requested bytes there are, with `available` bytes left; none when n <= 0.
constexpr std::size_t ClampCount(int n, std::size_t available) {
  if (n <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(n) < available ? static_cast<std::size_t>(n) : available;
}

}  // namespace zandrel::positions
