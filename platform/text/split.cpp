// Split: a text cut into parts at every occurrence of a delimiter.
#include "platform/text/occurrence_scan.h"
#include "platform/text/split_views.h"
#include "platform/text/text.h"

namespace zandrel {

std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiter,
                                         std::optional<int> maxParts) {
  const bool limited = maxParts.has_value();
  if (text.empty() || (limited && *maxParts <= 0)) {
    return {};
  }
  if (delimiter.empty()) {
    return {text};
  }
  const auto isFull = [&](const std::vector<std::string_view>& parts) {
    return limited && parts.size() >= static_cast<std::size_t>(*maxParts);
  };
  std::vector<std::string_view> parts;
  OccurrenceScan scan(text, delimiter, Case::kSensitive);
  std::size_t partStart = 0;
  for (std::size_t at = scan.Next(); at != OccurrenceScan::kNone; at = scan.Next()) {
    parts.push_back(text.substr(partStart, at - partStart));
    if (isFull(parts)) {
      return parts;
    }
    partStart = at + delimiter.size();
    scan.StartAt(partStart);
  }
  // A trailing delimiter adds no empty last part.
  if (partStart < text.size()) {
    parts.push_back(text.substr(partStart));
  }
  return parts;
}

TextArray Split(const Text& text, const Text& delimiter, std::optional<int> maxParts) {
  // Views first, so that the parts' Text values are made once each, in a list reserved in full.
  const std::vector<std::string_view> views = SplitViews(text.view(), delimiter.view(), maxParts);
  TextArray parts;
  parts.reserve(views.size());
  for (const std::string_view view : views) {
    parts.emplace_back(view);
  }
  return parts;
}

}  // namespace zandrel
