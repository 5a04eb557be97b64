// Split's parts as views into the text, for callers that keep the parts where they stand.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zandrel {

// The parts Split gives, in order, each a view into `text` (which must outlive them).
std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiter,
                                         std::optional<int> maxParts = std::nullopt);

}  // namespace zandrel
