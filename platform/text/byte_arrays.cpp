// Byte arrays: between Text and Bytes, their length, zero-filled ones and copies.
#include <string>
#include <utility>

#include "platform/text/positions.h"
#include "platform/text/text.h"

namespace zandrel {

// Hands raw bytes with their length between Text and Bytes, and builds Bytes from int counts.
Text ToText(const Bytes& bytes) {
  return Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Text ToText(Bytes&& bytes) {
  if (bytes.bytes_.find('\0') != std::string::npos) {
    return ToText(bytes);
  }
  Text text;
  text.bytes_ = std::move(bytes.bytes_);
  bytes.bytes_.clear();
  return text;
}

Bytes ToBytes(const Text& text) {
  return Bytes(text.c_str(), text.size());
}

Bytes ToBytes(Text&& text) {
  Bytes bytes;
  bytes.bytes_ = std::move(text.bytes_);
  text.bytes_.clear();
  return bytes;
}

int BytesLength(const Bytes& bytes) {
  return positions::IntLength(bytes.size());
}

Bytes ZeroBytes(int n) {
  if (n <= 0) {
    return {};
  }
  Bytes zeros;
  zeros.Extend(static_cast<std::size_t>(n));
  return zeros;
}

Bytes LeftBytes(const Bytes& bytes, int n) {
  return Bytes(bytes.data(), positions::ClampCount(n, bytes.size()));
}

Bytes BytesFromMemory(const void* address, int n) {
  // Null or a non-positive n gives an empty array; otherwise the caller must guarantee n readable
  // bytes.
  if (address == nullptr || n <= 0) {
    return {};
  }
  return Bytes(address, static_cast<std::size_t>(n));
}

}  // namespace zandrel
