// Replace (occurrences of a sought text) and ReplaceAt (a stretch of bytes by position).
#include <algorithm>

#include "platform/text/occurrence_scan.h"
#include "platform/text/positions.h"
#include "platform/text/text.h"

namespace zandrel {

Text Replace(const Text& text, const Text& sought, const Text& replacement, int start, int count,
             Case letterCase) {
  const std::size_t from = positions::StartOffset(start);
  // A count of 0 has to leave here, because the loop compares only after counting up and would
  // replace every occurrence. An empty sought text must not reach OccurrenceScan.
  if (text.empty() || sought.empty() || from >= text.size() || count == 0) {
    return text;
  }
  OccurrenceScan scan(text.view(), sought.view(), letterCase);
  scan.StartAt(from);
  std::string result;
  std::size_t copied = 0;
  int replaced = 0;
  for (std::size_t at = scan.Next(); at != OccurrenceScan::kNone; at = scan.Next()) {
    // Space is reserved once, at the first hit, and only when the result cannot outgrow the text.
    if (replaced == 0 && replacement.size() <= sought.size()) {
      result.reserve(text.size());
    }
    result.append(text.view(), copied, at - copied);
    result.append(replacement.view());
    copied = at + sought.size();
    // The replacement is not scanned again: characters are counted afresh after the occurrence.
    scan.StartAt(copied);
    // A negative count is never equal to the rising counter, so the loop runs until no occurrence
    // is left.
    if (++replaced == count) {
      break;
    }
  }
  if (replaced == 0) {
    return text;
  }
  result.append(text.view(), copied);
  return Text(std::move(result));
}

Text ReplaceAt(const Text& text, int start, int n, const Text& insert) {
  // A start past the end becomes the end, so `insert` is appended. ReplaceAt("abcd", 2, 2, "X")
  // has at 1 and deleted 2, and gives "aXd".
  const std::size_t at = std::min(positions::StartOffset(start), text.size());
  const std::size_t deleted = positions::ClampCount(n, text.size() - at);
  std::string result;
  result.reserve(text.size() - deleted + insert.size());
  result.append(text.view(), 0, at);
  result.append(insert.view());
  result.append(text.view(), at + deleted);
  return Text(std::move(result));
}

}  // namespace zandrel
