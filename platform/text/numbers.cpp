// Numbers and codes: ToInt (full-width forms read as ASCII) and CharFromCode.
#include <cstdint>

#include "platform/text/characters.h"
#include "platform/text/text.h"

namespace zandrel {
namespace {

using characters::ByteAt;
using characters::CharacterLength;

constexpr unsigned char kFullWidthFormsLead = 0xA3;
constexpr unsigned char kFullWidthFormsFirst = 0xA1;  // A3 A1 reads as 0x21 ... A3 FE as 0x7E
constexpr unsigned char kFullWidthFormsLast = 0xFE;
constexpr unsigned char kFullWidthOffset = 0x80;
constexpr int kNotAscii = 0x100;

// A text's characters as the ASCII bytes they read as: full-width forms become their ASCII
// counterparts, every other double-byte character reads as kNotAscii; -1 after the last.
class HalfWidthReader {
 public:
  explicit HalfWidthReader(std::string_view text) : text_(text) {}

  int Peek() const {
    if (at_ >= text_.size()) {
      return -1;
    }
    const unsigned char byte = ByteAt(text_, at_);
    if (CharacterLength(text_, at_) == 1) {
      return byte;
    }
    const unsigned char second = ByteAt(text_, at_ + 1);
    if (byte == kFullWidthFormsLead && second >= kFullWidthFormsFirst &&
        second <= kFullWidthFormsLast) {
      return second - kFullWidthOffset;
    }
    if (characters::IsSpaceCharacter(text_, at_, 2)) {
      return ' ';
    }
    return kNotAscii;
  }

  void Skip() { at_ += CharacterLength(text_, at_); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool IsWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int ToInt(const Text& text) {
  HalfWidthReader reader(text.view());
  while (IsWhiteSpace(reader.Peek())) {
    reader.Skip();
  }
  const bool negative = reader.Peek() == '-';
  if (negative || reader.Peek() == '+') {
    reader.Skip();
  }
  // Unsigned arithmetic wraps around at 32 bits, as the value is meant to.
  std::uint32_t value = 0;
  for (int c = reader.Peek(); IsDigit(c); c = reader.Peek()) {
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
    reader.Skip();
  }
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Text CharFromCode(int code) {
  // A Text holds no zero byte, so a code whose low byte is 0 gives the empty text.
  const char byte = static_cast<char>(static_cast<unsigned>(code) & 0xFFu);
  return Text(std::string_view(&byte, 1));
}

}  // namespace zandrel
