// The Text and Bytes value types.
#include <cstring>

#include "platform/text/text.h"

namespace zandrel {
namespace {

std::string_view UpToNul(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

}  // namespace

// A null pointer gives the empty text; other input already ends at its first NUL.
Text::Text(const char* bytes) : bytes_(bytes == nullptr ? "" : bytes) {}

Text::Text(std::string_view bytes) : bytes_(UpToNul(bytes)) {}

Text::Text(std::string&& bytes) : bytes_(std::move(bytes)) {
  // Cut in place, so the buffer moved in is kept: the four bytes 'a', 'b', NUL, 'c' become "ab".
  bytes_.resize(UpToNul(bytes_).size());
}

Text& Text::operator+=(const Text& more) {
  bytes_ += more.bytes_;
  return *this;
}

Bytes::Bytes(const void* data, std::size_t size) {
  Append(data, size);
}

void Bytes::Append(const void* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  bytes_.append(static_cast<const char*>(data), size);
}

std::uint8_t* Bytes::Extend(std::size_t count) {
  const std::size_t size = bytes_.size();
  bytes_.resize(size + count);
  return data() + size;
}

}  // namespace zandrel
