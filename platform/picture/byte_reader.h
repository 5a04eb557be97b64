// A reader over bytes in memory for which every short read is an error, never a read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace zandrel::picture {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - position_; }

  // A struct laid out like the file's bytes, or nothing when fewer bytes than its size remain.
  template <typename T>
  std::optional<T> ReadStruct() {
    static_assert(std::is_trivially_copyable_v<T>);
    if (remaining() < sizeof(T)) {
      return std::nullopt;
    }
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
  }

  std::optional<std::uint8_t> ReadByte() {
    if (remaining() == 0) {
      return std::nullopt;
    }
    return bytes_[position_++];
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// The `size` bytes at `offset`, or nothing when they do not lie wholly inside `bytes`.
inline std::optional<std::span<const std::uint8_t>> SliceOf(std::span<const std::uint8_t> bytes,
                                                            std::size_t offset, std::size_t size) {
  // Compared as offset <= total and size <= total - offset so that offset + size never overflows.
  if (offset > bytes.size() || size > bytes.size() - offset) {
    return std::nullopt;
  }
  return bytes.subspan(offset, size);
}

}  // namespace zandrel::picture
