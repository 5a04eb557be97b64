// The one place that drives ICU's code page 936 converter: GBK bytes to UTF-16 and back.
#pragma once

#include <cstddef>
#include <string_view>

namespace zandrel::gbk {

// What stands in for a character that code page 936 cannot hold, once per UTF-16 code unit,
// and whether that happened.
struct Substitute {
  std::string_view bytes = "?";
  bool used = false;
};

// Each returns the number of units produced, or -1 when `capacity` was too small for them.
// With `out` null nothing is written and only the count is made; `out` never overlaps the input.

// Invalid or truncated sequences become U+FFFD; NUL bytes are converted like any other.
std::ptrdiff_t DecodeGbk(std::string_view bytes, char16_t* out, std::size_t capacity);

// Best-fit mappings are used where code page 936 has no exact one.
std::ptrdiff_t EncodeGbk(std::u16string_view units, char* out, std::size_t capacity,
                         Substitute& substitute);

// Whether code page 936 holds the character itself, not only a best fit for it.
bool Holds(char32_t codePoint);

}  // namespace zandrel::gbk
