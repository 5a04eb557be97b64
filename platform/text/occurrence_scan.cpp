// Finding a sought text only where a character begins, counting characters from the scan start.
#include "platform/text/occurrence_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/text/characters.h"

namespace zandrel {
namespace {

using characters::ByteAt;
using characters::FoldAsciiLetter;
using characters::IsLeadByte;

constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

std::uint64_t LoadWord(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Bytes from the start of the word up to and including its last byte below 0x80 (given one).
std::size_t UpToLastAsciiByte(std::uint64_t asciiTopBits) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(63 - std::countl_zero(asciiTopBits)) / 8 + 1;
  } else {
    return static_cast<std::size_t>(8 - std::countr_zero(asciiTopBits) / 8);
  }
}

std::vector<std::size_t> BordersOf(std::string_view sought) {
  std::vector<std::size_t> border(sought.size(), 0);
  std::size_t k = 0;
  for (std::size_t i = 1; i < sought.size(); ++i) {
    while (k > 0 && sought[i] != sought[k]) {
      k = border[k - 1];
    }
    if (sought[i] == sought[k]) {
      ++k;
    }
    border[i] = k;
  }
  return border;
}

std::string Folded(std::string_view bytes, Case letterCase) {
  std::string folded(bytes);
  if (letterCase == Case::kInsensitive) {
    for (char& byte : folded) {
      byte = static_cast<char>(FoldAsciiLetter(static_cast<unsigned char>(byte)));
    }
  }
  return folded;
}

}  // namespace

void BoundaryWalk::StartAt(std::string_view text, std::size_t from) {
  text_ = text;
  at_ = from;
}

std::size_t BoundaryWalk::Reach(std::size_t offset) {
  // Eight bytes at a time where that is safe: a word of ASCII bytes is eight characters, a word
  // of lead and second bytes only is four, and after any byte below 0x80 a character begins,
  // since such a byte is either a character or the end of one.
  while (at_ + 8 <= offset) {
    const std::uint64_t top = LoadWord(text_, at_) & kTopBits;
    if (top == 0 || top == kTopBits) {
      at_ += 8;
    } else {
      at_ += UpToLastAsciiByte(top ^ kTopBits);
    }
  }
  while (at_ < offset) {
    at_ += IsLeadByte(ByteAt(text_, at_)) ? 2 : 1;
  }
  return at_;
}

OccurrenceScan::OccurrenceScan(std::string_view text, std::string_view sought, Case letterCase)
    : text_(text),
      sought_(Folded(sought, letterCase)),
      letterCase_(letterCase),
      border_(BordersOf(sought_)) {
  StartAt(0);
}

void OccurrenceScan::StartAt(std::size_t from) {
  next_ = from;
  matched_ = 0;
  boundaries_.StartAt(text_, from);
}

std::size_t OccurrenceScan::Next() {
  for (std::size_t at = NextAnywhere(); at != kNone; at = NextAnywhere()) {
    if (boundaries_.Reach(at) == at) {
      return at;
    }
  }
  return kNone;
}

unsigned char OccurrenceScan::Normalised(std::size_t at) const {
  const unsigned char byte = ByteAt(text_, at);
  return letterCase_ == Case::kInsensitive ? FoldAsciiLetter(byte) : byte;
}

// The next occurrence of the bytes wherever it begins.
std::size_t OccurrenceScan::NextAnywhere() {
  const std::size_t length = sought_.size();
  while (true) {
    if (matched_ == 0 && letterCase_ == Case::kSensitive) {
      // With nothing matched yet the library's search is exact and linear; the automaton then
      // goes on from the state the occurrence leaves, so no byte is read twice.
      const void* hit =
          next_ + length <= text_.size()
              ? memmem(text_.data() + next_, text_.size() - next_, sought_.data(), length)
              : nullptr;
      if (hit == nullptr) {
        next_ = text_.size();
        return kNone;
      }
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
      next_ = at + length;
      matched_ = border_[length - 1];
      return at;
    }
    if (matched_ == 0) {
      next_ = SkipToPossibleStart(next_);
    }
    if (next_ >= text_.size()) {
      return kNone;
    }
    const unsigned char byte = Normalised(next_++);
    while (matched_ > 0 && static_cast<unsigned char>(sought_[matched_]) != byte) {
      matched_ = border_[matched_ - 1];
    }
    if (static_cast<unsigned char>(sought_[matched_]) == byte) {
      ++matched_;
    }
    if (matched_ == length) {
      matched_ = border_[length - 1];
      return next_ - length;
    }
  }
}

// The first offset at or after `from` holding the sought text's first byte in either letter
// case, the text's end when there is none.
std::size_t OccurrenceScan::SkipToPossibleStart(std::size_t from) {
  const auto first = static_cast<unsigned char>(sought_[0]);
  const std::size_t lower = NextFirstByte(from, first, lowerFrom_, lowerAt_);
  if (first < 'a' || first > 'z') {
    return lower;
  }
  const auto upper = static_cast<unsigned char>(first - ('a' - 'A'));
  return std::min(lower, NextFirstByte(from, upper, upperFrom_, upperAt_));
}

// Remembers each answer, so that the search for the letter in its other case does not read the
// same stretch of text again and again.
std::size_t OccurrenceScan::NextFirstByte(std::size_t from, unsigned char byte,
                                          std::size_t& cacheFrom, std::size_t& cacheAt) const {
  const bool cacheHolds = cacheFrom != kNone && cacheFrom <= from && cacheAt >= from;
  if (!cacheHolds) {
    const void* hit =
        from < text_.size() ? std::memchr(text_.data() + from, byte, text_.size() - from) : nullptr;
    cacheFrom = from;
    cacheAt = hit == nullptr
                  ? text_.size()
                  : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }
  return cacheAt;
}

}  // namespace zandrel
