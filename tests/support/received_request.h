// A request as the loopback server received it: the exact bytes and their parts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zandrel::test_support {

struct ReceivedRequest {
  std::string head;  // the exact bytes from the request line to the empty line, inclusive
  std::string body;  // the exact body bytes (as many as Content-Length names)
  std::string method;
  std::string target;  // as sent: a path, an absolute URI (to a proxy) or host:port (CONNECT)
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, values trimmed
  int connection = 0;  // which accepted connection it came on, counting from 0

  // The value of the first header of that name (letter case ignored), "" when there is none.
  std::string Header(std::string_view name) const;
  // How many headers of that name there are.
  int HeaderCount(std::string_view name) const;
  // The header lines without the request line and the empty line, each with its CR LF.
  std::string HeaderLines() const;
};

// Splits an exact request head into its parts; false when it is no HTTP request head.
bool ParseRequestHead(std::string_view head, ReceivedRequest& request);

// Compares header names as HTTP does.
bool SameHeaderName(std::string_view a, std::string_view b);

}  // namespace zandrel::test_support
