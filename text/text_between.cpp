// The text between the first occurrence of a left marker and the next right marker after it.
#include "text/text_between.h"

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// The marker with every "#引号" turned into a double quote: markers are written by hand, where a
// double quote would need escaping.
Text WithQuotes(const Text& marker) {
  static const Text kQuoteStandIn = TextFromUtf8("#引号");
  return Replace(marker, kQuoteStandIn, "\"", 1, -1, Case::kSensitive);
}

}  // namespace

Text TextBetween(const Text& text, const Text& left, const Text& right, int start,
                 bool caseInsensitive) {
  const Case letterCase = caseInsensitive ? Case::kInsensitive : Case::kSensitive;
  const Text leftMarker = WithQuotes(left);
  const Text rightMarker = WithQuotes(right);
  int p = Find(text, leftMarker, start, letterCase);
  if (p != -1) {
    p += Length(leftMarker);
  }
  // Without a left marker p is -1 and this searches from the first byte; its answer is unused.
  const int q = Find(text, rightMarker, p, letterCase);
  if (p == -1 || q == -1) {
    return {};
  }
  return Mid(text, p, q - p);
}

}  // namespace zandrel
