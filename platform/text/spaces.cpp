// Spaces: Trim, RemoveAllSpaces and Spaces, with the full-width space counted as one.
#include <algorithm>
#include <cstring>

#include "platform/text/characters.h"
#include "platform/text/occurrence_scan.h"
#include "platform/text/text.h"

namespace zandrel {

using characters::CharacterLength;
using characters::IsSpaceCharacter;

Text Trim(const Text& text) {
  const std::string_view bytes = text.view();
  // Characters are only known counting from the first byte, so one forward pass finds both
  // ends: the first character that is not a space and the end of the last one.
  std::size_t first = bytes.size();
  std::size_t end = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = CharacterLength(bytes, at);
    if (!IsSpaceCharacter(bytes, at, length)) {
      first = std::min(first, at);
      end = at + length;
    }
    at += length;
  }
  return first < end ? Text(bytes.substr(first, end - first)) : Text();
}

namespace {

// Where one byte value next stands, at or after offsets that never decrease: each stretch of the
// text is searched once however often it is asked about.
class NextByte {
 public:
  NextByte(std::string_view text, unsigned char byte) : text_(text), byte_(byte) { Search(0); }

  std::size_t From(std::size_t from) {
    if (at_ < from) {
      Search(from);
    }
    return at_;
  }

 private:
  void Search(std::size_t from) {
    const void* hit = from < text_.size()
                          ? std::memchr(text_.data() + from, byte_, text_.size() - from)
                          : nullptr;
    at_ = hit == nullptr ? text_.size()
                         : static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
  }

  std::string_view text_;
  unsigned char byte_;
  std::size_t at_ = 0;
};

}  // namespace

Text RemoveAllSpaces(const Text& text) {
  const std::string_view bytes = text.view();
  std::string kept;
  kept.reserve(bytes.size());
  // Only a 0x20 or an A1 byte can begin a space, so the text between them is kept in whole runs;
  // the boundary walk tells which of them begin a character.
  NextByte asciiSpaces(bytes, characters::kSpace);
  NextByte fullWidthSpaces(bytes, characters::kFullWidthSpaceByte);
  BoundaryWalk boundaries;
  boundaries.StartAt(bytes, 0);
  std::size_t runStart = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = std::min(asciiSpaces.From(from), fullWidthSpaces.From(from));
    if (at >= bytes.size()) {
      break;
    }
    if (boundaries.Reach(at) != at) {
      from = at + 1;  // a second byte: the next byte begins a character
      continue;
    }
    const std::size_t length = CharacterLength(bytes, at);
    if (IsSpaceCharacter(bytes, at, length)) {
      kept.append(bytes, runStart, at - runStart);
      runStart = at + length;
    }
    from = at + length;
  }
  kept.append(bytes, runStart);
  return Text(std::move(kept));
}

Text Spaces(int n) {
  return n < 1 ? Text() : Text(std::string(static_cast<std::size_t>(n), ' '));
}

}  // namespace zandrel
