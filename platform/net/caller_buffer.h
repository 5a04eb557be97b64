// How both HTTP layers hand a text to a caller's buffer: the two-call size pattern.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zandrel::net {

// Copies `text` and its NUL into `buffer` when both fit in *bufferLength bytes, then sets
// *bufferLength to the bytes of the text without its NUL. When they do not fit (or `buffer` is
// null) nothing goes into the buffer, so that the caller cannot read a cut text as a whole one:
// *bufferLength becomes the bytes needed, NUL included, and the call fails.
template <typename Char>
bool CopyToCallerBuffer(const std::basic_string<Char>& text, void* buffer,
                        std::uint32_t* bufferLength) {
  const std::size_t needed = (text.size() + 1) * sizeof(Char);
  if (buffer == nullptr || *bufferLength < needed) {
    *bufferLength = static_cast<std::uint32_t>(needed);
    return false;
  }
  std::memcpy(buffer, text.c_str(), needed);
  *bufferLength = static_cast<std::uint32_t>(needed - sizeof(Char));
  return true;
}

}  // namespace zandrel::net
