// Find and FindFromEnd: where a sought text first and last begins at a character boundary.
#include <algorithm>

#include "platform/text/occurrence_scan.h"
#include "platform/text/positions.h"
#include "platform/text/text.h"

namespace zandrel {

namespace {

// An empty sought text is found at 1, not at the start, as long as a byte is searched at all.
constexpr int kEmptySoughtPosition = 1;

}  // namespace

int Find(const Text& text, const Text& sought, int start, Case letterCase) {
  const std::size_t from = positions::StartOffset(start);
  if (from >= text.size()) {
    return -1;
  }
  if (sought.empty()) {
    return kEmptySoughtPosition;
  }
  if (sought.size() > text.size() - from) {
    return -1;
  }
  OccurrenceScan scan(text.view(), sought.view(), letterCase);
  scan.StartAt(from);
  const std::size_t at = scan.Next();
  return at == OccurrenceScan::kNone ? -1 : positions::PositionOf(at);
}

int FindFromEnd(const Text& text, const Text& sought, std::optional<int> start, Case letterCase) {
  std::size_t limit = text.size();
  if (start.has_value()) {
    if (*start <= 1) {
      return -1;
    }
    limit = std::min(limit, static_cast<std::size_t>(*start) - 1);
  }
  if (limit == 0) {
    return -1;
  }
  if (sought.empty()) {
    return kEmptySoughtPosition;
  }
  if (sought.size() > limit) {
    return -1;
  }
  // Characters are counted from the first byte, so the scan runs forward and keeps the last
  // occurrence; only occurrences that end within the limit are wanted.
  OccurrenceScan scan(text.view().substr(0, limit), sought.view(), letterCase);
  std::size_t last = OccurrenceScan::kNone;
  for (std::size_t at = scan.Next(); at != OccurrenceScan::kNone; at = scan.Next()) {
    last = at;
  }
  return last == OccurrenceScan::kNone ? -1 : positions::PositionOf(last);
}

}  // namespace zandrel
