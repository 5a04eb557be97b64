// Length and the byte-counted parts of a text: left, right, mid.
#include "platform/text/positions.h"
#include "platform/text/text.h"

namespace zandrel {

using positions::ClampCount;

int Length(const Text& text) {
  return positions::IntLength(text.size());
}

Text Left(const Text& text, int n) {
  return Text(text.view().substr(0, ClampCount(n, text.size())));
}

Text Right(const Text& text, int n) {
  // The count is cut to the size first, so the subtraction below cannot wrap: Right("abc", 5) has
  // count 3, offset 0 and gives the whole text.
  const std::size_t count = ClampCount(n, text.size());
  return Text(text.view().substr(text.size() - count));
}

Text Mid(const Text& text, int start, int n) {
  // A start below 1 gives an empty text here instead of meaning the first byte.
  if (start < 1 || static_cast<std::size_t>(start) > text.size()) {
    return {};
  }
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  return Text(text.view().substr(from, ClampCount(n, text.size() - from)));
}

}  // namespace zandrel
