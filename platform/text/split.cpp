// Split: a text cut into parts at every occurrence of a delimiter.
#include "platform/text/occurrence_scan.h"
#include "platform/text/text.h"

namespace zandrel {

TextArray Split(const Text& text, const Text& delimiter, std::optional<int> maxParts) {
  const bool limited = maxParts.has_value();
  if (text.empty() || (limited && *maxParts <= 0)) {
    return {};
  }
  if (delimiter.empty()) {
    return {text};
  }
  const auto isFull = [&](const TextArray& parts) {
    return limited && parts.size() >= static_cast<std::size_t>(*maxParts);
  };
  TextArray parts;
  OccurrenceScan scan(text.view(), delimiter.view(), Case::kSensitive);
  std::size_t partStart = 0;
  for (std::size_t at = scan.Next(); at != OccurrenceScan::kNone; at = scan.Next()) {
    parts.emplace_back(text.view().substr(partStart, at - partStart));
    if (isFull(parts)) {
      return parts;
    }
    partStart = at + delimiter.size();
    scan.StartAt(partStart);
  }
  // A trailing delimiter adds no empty last part.
  if (partStart < text.size()) {
    parts.emplace_back(text.view().substr(partStart));
  }
  return parts;
}

}  // namespace zandrel
