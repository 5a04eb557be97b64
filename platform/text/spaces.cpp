// Spaces: Trim, RemoveAllSpaces and Spaces, with the full-width space counted as one.
#include <algorithm>

#include "platform/text/characters.h"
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

Text RemoveAllSpaces(const Text& text) {
  const std::string_view bytes = text.view();
  std::string kept;
  kept.reserve(bytes.size());
  std::size_t runStart = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = CharacterLength(bytes, at);
    if (IsSpaceCharacter(bytes, at, length)) {
      kept.append(bytes, runStart, at - runStart);
      runStart = at + length;
    }
    at += length;
  }
  kept.append(bytes, runStart);
  return Text(std::move(kept));
}

Text Spaces(int n) {
  return n < 1 ? Text() : Text(std::string(static_cast<std::size_t>(n), ' '));
}

}  // namespace zandrel
