// Finding a sought text only where a character begins, counting characters from the scan start.
#include "platform/text/occurrence_scan.h"

#include <cstring>

#include "platform/text/characters.h"

namespace zandrel {
namespace {

using characters::ByteAt;
using characters::FoldAsciiLetter;
using characters::IsLeadByte;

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

std::string Folded(std::string_view bytes) {
  std::string folded(bytes);
  for (char& byte : folded) {
    byte = static_cast<char>(FoldAsciiLetter(static_cast<unsigned char>(byte)));
  }
  return folded;
}

}  // namespace

OccurrenceScan::OccurrenceScan(std::string_view text, std::string_view sought, Case letterCase)
    : foldedText_(letterCase == Case::kInsensitive ? Folded(text) : std::string()),
      text_(letterCase == Case::kInsensitive ? std::string_view(foldedText_) : text),
      sought_(letterCase == Case::kInsensitive ? Folded(sought) : std::string(sought)),
      border_(BordersOf(sought_)) {}

void OccurrenceScan::StartAt(std::size_t from) {
  next_ = from;
  matched_ = 0;
  boundary_ = from;
}

std::size_t OccurrenceScan::Next() {
  for (std::size_t at = NextAnywhere(); at != kNone; at = NextAnywhere()) {
    if (BeginsCharacter(at)) {
      return at;
    }
  }
  return kNone;
}

// The next occurrence of the bytes wherever it begins. With nothing matched yet, the library's
// search finds it many bytes at a time where the automaton reads one (memmem: the standard
// library's find can be quadratic). After an occurrence the automaton goes on from the state it
// leaves, as searching again from the byte after it would read the same bytes again for every
// overlapping or mid-character occurrence.
std::size_t OccurrenceScan::NextAnywhere() {
  const std::size_t length = sought_.size();
  while (next_ < text_.size()) {
    if (matched_ == 0) {
      const void* hit = memmem(text_.data() + next_, text_.size() - next_, sought_.data(), length);
      if (hit == nullptr) {
        next_ = text_.size();
        return kNone;
      }
      const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
      next_ = at + length;
      matched_ = border_[length - 1];
      return at;
    }
    const char byte = text_[next_++];
    while (matched_ > 0 && sought_[matched_] != byte) {
      matched_ = border_[matched_ - 1];
    }
    if (sought_[matched_] == byte) {
      ++matched_;
    }
    if (matched_ == length) {
      matched_ = border_[length - 1];
      return next_ - length;
    }
  }
  return kNone;
}

// A character begins after every byte below 0x80, so only the run of bytes of 0x80 and above
// just before `at` decides: an even run is whole characters. Offsets asked about only grow, so
// the run is never read back past the last offset answered, and each byte is read once; walking
// forward character by character instead waits on every byte read and misses the speed goal.
bool OccurrenceScan::BeginsCharacter(std::size_t at) {
  std::size_t run = 0;
  while (at - run > boundary_ && IsLeadByte(ByteAt(text_, at - run - 1))) {
    ++run;
  }
  const bool begins = run % 2 == 0;
  boundary_ = begins ? at : at + 1;
  return begins;
}

}  // namespace zandrel
