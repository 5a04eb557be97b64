// Parsing and reading the requests the loopback server received.
#include "tests/support/received_request.h"

#include <algorithm>

#include "platform/text/characters.h"

namespace zandrel::test_support {
// Splits the raw bytes of a request head into its parts and looks headers up afterwards.
// ParseRequestHead fills the request line fields and the header list; Header and HeaderCount read
// that list, while HeaderLines cuts its answer out of the stored head bytes, which parsing does
// not set.
bool SameHeaderName(std::string_view a, std::string_view b) {
  return characters::SameIgnoringAsciiCase(a, b);
}

bool ParseRequestHead(std::string_view head, ReceivedRequest& request) {
  std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) {
    return false;
  }
  std::string_view line = head.substr(0, lineEnd);
  // The target is whatever lies between the first and the last space. A line with one space, such
  // as "GET /", is rejected because both searches give the same position.
  std::size_t firstSpace = line.find(' ');
  std::size_t lastSpace = line.rfind(' ');
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) {
    return false;
  }
  request.method = std::string(line.substr(0, firstSpace));
  request.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
  request.version = std::string(line.substr(lastSpace + 1));
  request.headers.clear();
  std::size_t at = lineEnd + 2;
  while (at < head.size()) {
    std::size_t end = head.find("\r\n", at);
    // end == at is the empty line that closes the head.
    if (end == std::string_view::npos || end == at) {
      break;
    }
    std::string_view header = head.substr(at, end - at);
    std::size_t colon = header.find(':');
    if (colon != std::string_view::npos) {
      request.headers.emplace_back(
          std::string(header.substr(0, colon)),
          std::string(characters::TrimSpacesAndTabs(header.substr(colon + 1))));
    }
    at = end + 2;
  }
  return true;
}

std::string ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) {
      return value;
    }
  }
  return "";
}

int ReceivedRequest::HeaderCount(std::string_view name) const {
  return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& header) {
    return SameHeaderName(header.first, name);
  }));
}

std::string ReceivedRequest::HeaderLines() const {
  std::size_t start = head.find("\r\n");
  // There must be room for two CR LF pairs. In "GET / HTTP/1.1\r\n\r\n" start is 14 and the size
  // 18, so the cut below has length 0.
  if (start == std::string::npos || head.size() < start + 4) {
    return "";
  }
  return head.substr(start + 2, head.size() - start - 4);
}

}  // namespace zandrel::test_support
