// Text and byte-array values of the runtime, and the text operations the program is written in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

class Bytes;

// A GBK (code page 936) byte string. It never holds a NUL byte: whatever it is made from is
// taken up to the first NUL, as the runtime's NUL-terminated texts are. Empty and absent are the
// same value.
class Text {
 public:
  Text() = default;
  Text(const char* bytes);  // NOLINT(google-explicit-constructor): literals read as Text
  explicit Text(std::string_view bytes);
  explicit Text(std::string&& bytes);

  const std::string& str() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  const char* c_str() const { return bytes_.c_str(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  Text& operator+=(const Text& more);
  friend Text operator+(Text a, const Text& b) { return a += b; }
  friend bool operator==(const Text& a, const Text& b) = default;

 private:
  friend Text ToText(Bytes&& bytes);
  friend Bytes ToBytes(Text&& text);

  std::string bytes_;
};

// A counted sequence of bytes (page bodies, images, UTF-16 buffers), kept apart from Text.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const void* data, std::size_t size);
  explicit Bytes(const std::vector<std::uint8_t>& bytes) : Bytes(bytes.data(), bytes.size()) {}

  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(bytes_.data()); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const std::uint8_t> span() const { return {data(), size()}; }

  void Append(const void* data, std::size_t size);
  void Append(const Bytes& more) { Append(more.data(), more.size()); }
  void Reserve(std::size_t size) { bytes_.reserve(size); }
  void Clear() { bytes_.clear(); }
  // `count` more bytes at the end for a reader to fill, zero until it does (the array's capacity
  // grows geometrically, so a run of reads copies it seldom). Truncate then drops what the reader
  // left unfilled.
  std::uint8_t* Extend(std::size_t count);
  void Truncate(std::size_t size) { bytes_.resize(std::min(size, bytes_.size())); }

  friend bool operator==(const Bytes& a, const Bytes& b) = default;

 private:
  friend Text ToText(Bytes&& bytes);
  friend Bytes ToBytes(Text&& text);

  // A string, so that a whole array can become a Text without a copy.
  std::string bytes_;
};

// An ordered list of Text values. The program numbers its elements from 1; index i is [i - 1].
using TextArray = std::vector<Text>;

// Whether a search or comparison folds letter case.
enum class Case { kSensitive, kInsensitive };

// In every operation below positions and lengths count bytes, positions are 1-based and a search
// that finds nothing gives -1. A byte of 0x80 or above and the byte after it form one character:
// searches step over such pairs, counted from where the scan begins. Nothing changes an argument.

int Length(const Text& text);
Text Left(const Text& text, int n);
Text Right(const Text& text, int n);
Text Mid(const Text& text, int start, int n);

// First occurrence of `sought` at or after `start`. kInsensitive folds 'A'-'Z' to 'a'-'z' in every
// byte, second bytes of double-byte characters included; nothing else is folded.
int Find(const Text& text, const Text& sought, int start = 1, Case letterCase = Case::kSensitive);

// Last occurrence lying wholly within the first start - 1 bytes; the whole text when `start` is
// omitted.
int FindFromEnd(const Text& text, const Text& sought, std::optional<int> start = std::nullopt,
                Case letterCase = Case::kSensitive);

// Replaces occurrences left to right from `start`; `count` < 0 replaces all. Note the default:
// letter case is ignored unless kSensitive is given.
Text Replace(const Text& text, const Text& sought, const Text& replacement = {}, int start = 1,
             int count = -1, Case letterCase = Case::kInsensitive);

// Deletes n bytes at `start` and puts `insert` there.
Text ReplaceAt(const Text& text, int start, int n, const Text& insert = {});

Text ToLower(const Text& text);

// A space is 0x20 or the full-width space A1 A1 (only as a whole character).
Text Trim(const Text& text);
Text RemoveAllSpaces(const Text& text);

// Every delimiter ends the part before it; a non-empty rest is the last part. `maxParts` omitted:
// no limit; n <= 0: no parts.
TextArray Split(const Text& text, const Text& delimiter = ",",
                std::optional<int> maxParts = std::nullopt);

// Negative, 0 or positive, bytes compared as unsigned values. kInsensitive also folds the
// double-byte letters of code page 936.
int Compare(const Text& a, const Text& b, Case letterCase);

// Full-width forms read as ASCII, leading white space skipped, optional sign, decimal digits;
// wraps around at 32 bits.
int ToInt(const Text& text);

Text CharFromCode(int code);
Text Spaces(int n);

template <typename... Ints>
constexpr int BitOr(Ints... values) {
  return (0 | ... | values);
}

// Byte arrays.
Text ToText(const Bytes& bytes);  // up to the first zero byte
// The same Text; an array without a zero byte moves into it whole, uncopied, and `bytes` is left
// empty. One with a zero byte is copied up to it and left as it was.
Text ToText(Bytes&& bytes);
Bytes ToBytes(const Text& text);  // without the terminating zero
Bytes ToBytes(Text&& text);       // the same, the text's bytes moved in uncopied
int BytesLength(const Bytes& bytes);
Bytes ZeroBytes(int n);
Bytes LeftBytes(const Bytes& bytes, int n);
Bytes BytesFromMemory(const void* address, int n);

}  // namespace zandrel
