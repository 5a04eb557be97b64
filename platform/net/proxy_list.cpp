// Proxy lists: entries for schemes this layer does not speak (ftp=, socks=) are ignored.
#include "platform/net/proxy_list.h"

#include "platform/text/characters.h"

namespace zandrel::net {
namespace {

// Cuts the list into entries and files each server under http, https or both, a later entry for a
// scheme replacing an earlier one.
std::string_view WithoutHttpPrefix(std::string_view server) {
  constexpr std::string_view kPrefix = "http://";
  return server.substr(0, kPrefix.size()) == kPrefix ? server.substr(kPrefix.size()) : server;
}

}  // namespace

std::optional<ProxyRoute> ParseProxyList(std::string_view list) {
  ProxyRoute route;
  constexpr std::string_view kSeparators = " ;\t";
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t start = list.find_first_not_of(kSeparators, at);
    if (start == std::string_view::npos) {
      break;
    }
    std::size_t end = list.find_first_of(kSeparators, start);
    std::string_view entry = list.substr(start, end - start);
    at = end == std::string_view::npos ? list.size() : end;
    std::size_t equals = entry.find('=');
    std::string_view server =
        WithoutHttpPrefix(equals == std::string_view::npos ? entry : entry.substr(equals + 1));
    if (server.empty()) {
      continue;
    }
    std::string_view scheme =
        equals == std::string_view::npos ? std::string_view() : entry.substr(0, equals);
    if (scheme.empty() || characters::SameIgnoringAsciiCase(scheme, "http")) {
      route.http = std::string(server);
    }
    if (scheme.empty() || characters::SameIgnoringAsciiCase(scheme, "https")) {
      route.https = std::string(server);
    }
  }
  if (route.http.empty() && route.https.empty()) {
    return std::nullopt;
  }
  return route;
}

}  // namespace zandrel::net
