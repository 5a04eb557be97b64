// Letter case: ToLower and Compare, with the double-byte letters of code page 936 folded too.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/text/characters.h"
#include "platform/text/text.h"

namespace zandrel {
namespace {

using characters::ByteAt;
using characters::CharacterLength;
using characters::FoldAsciiLetter;

// The double-byte letters that code page 936 maps to lower case: one row of capitals each,
// whose small letters stand a fixed distance further along the same row.
struct DoubleByteCapitals {
  unsigned char lead;
  unsigned char first;
  unsigned char last;
  unsigned char firstSmall;
};

constexpr std::array<DoubleByteCapitals, 3> kDoubleByteCapitals{{
    {0xA3, 0xC1, 0xDA, 0xE1},  // full-width Latin
    {0xA6, 0xA1, 0xB8, 0xC1},  // Greek
    {0xA7, 0xA1, 0xC1, 0xD1},  // Cyrillic
}};

unsigned char SmallSecondByte(unsigned char lead, unsigned char second) {
  for (const DoubleByteCapitals& row : kDoubleByteCapitals) {
    if (lead == row.lead && second >= row.first && second <= row.last) {
      return static_cast<unsigned char>(second - row.first + row.firstSmall);
    }
  }
  return second;
}

// A text's bytes one at a time, each character in lower case; -1 after the last.
class LowerCaseBytes {
 public:
  explicit LowerCaseBytes(std::string_view text) : text_(text) {}

  int Next() {
    if (pendingSecond_ >= 0) {
      return std::exchange(pendingSecond_, -1);
    }
    if (at_ >= text_.size()) {
      return -1;
    }
    const unsigned char byte = ByteAt(text_, at_);
    if (CharacterLength(text_, at_) == 1) {
      ++at_;
      return FoldAsciiLetter(byte);
    }
    pendingSecond_ = SmallSecondByte(byte, ByteAt(text_, at_ + 1));
    at_ += 2;
    return byte;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int pendingSecond_ = -1;
};

int Sign(int difference) {
  return (difference > 0) - (difference < 0);
}

}  // namespace

Text ToLower(const Text& text) {
  std::string lower(text.view());
  // Only single-byte characters change; both bytes of a double-byte character stay.
  for (std::size_t at = 0; at < lower.size();) {
    const std::size_t length = CharacterLength(lower, at);
    if (length == 1) {
      lower[at] = static_cast<char>(FoldAsciiLetter(ByteAt(lower, at)));
    }
    at += length;
  }
  return Text(std::move(lower));
}

int Compare(const Text& a, const Text& b, Case letterCase) {
  if (letterCase == Case::kSensitive) {
    // char_traits compares as unsigned char, as the bytes are meant.
    return Sign(a.view().compare(b.view()));
  }
  LowerCaseBytes left(a.view());
  LowerCaseBytes right(b.view());
  while (true) {
    const int x = left.Next();
    const int y = right.Next();
    if (x != y || x < 0) {
      return Sign(x - y);
    }
  }
}

}  // namespace zandrel
