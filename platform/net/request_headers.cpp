// Request header lines in libcurl's terms: "Name;" sends an empty value, "Name:" withdraws one.
#include "platform/net/request_headers.h"

#include <algorithm>

#include "platform/text/characters.h"

namespace zandrel::net {
namespace {

// Takes header text apart and builds libcurl's list from the lines. CurlHeaderList translates each
// line first, then adds a withdrawal for every name in this table that no line mentions.
constexpr std::string_view kWithdrawnUnlessAsked[] = {"Accept", "Content-Type", "Expect"};

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
  return characters::SameIgnoringAsciiCase(a, b);
}

std::string_view HeaderName(std::string_view line) {
  std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view()
                                         : characters::TrimSpacesAndTabs(line.substr(0, colon));
}

std::vector<std::string> SplitHeaderText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // `end` is npos when the last line has no line feed; substr then takes the rest of the text.
    std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) {
      lines.emplace_back(line);
    }
    if (end == std::string_view::npos) {
      break;
    }
    at = end + 1;
  }
  return lines;
}

bool IsSendableLine(std::string_view line) {
  return line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

StringList ToCurlHeaders(const std::vector<std::string>& lines) {
  std::vector<std::string> curlLines;
  for (const std::string& line : lines) {
    std::string_view name = HeaderName(line);
    if (name.empty()) {
      continue;
    }
    std::string_view value =
        characters::TrimSpacesAndTabs(std::string_view(line).substr(line.find(':') + 1));
    curlLines.push_back(value.empty() ? std::string(name) + ";" : line);
  }
  for (std::string_view own : kWithdrawnUnlessAsked) {
    bool asked = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return SameHeaderName(HeaderName(line), own);
    });
    if (!asked) {
      curlLines.push_back(std::string(own) + ":");
    }
  }
  return NewStringList(curlLines);
}

}  // namespace zandrel::net
