// Internet, connection and request handles: opening them from their parents, and closing.
#include <optional>
#include <string_view>

#include "platform/net/accept_header.h"
#include "platform/net/proxy_list.h"
#include "platform/net/url_escape.h"
#include "platform/wininet/wininet_objects.h"

namespace zandrel::wininet {
namespace {

// Value of the flag that asks WinINet for asynchronous handles; OpenInternet refuses it.
constexpr std::uint32_t kAsyncFlag = 0x10000000;

// Turns null into an empty string, because building a string_view from a null pointer is
// undefined. Callers below therefore treat null and "" alike.
std::string_view Given(const char* text) {
  return text == nullptr ? "" : text;
}

}  // namespace

// One registry holds all three kinds of handle. The static is built on the first call, so it is
// ready whenever the first handle is opened.
net::HandleRegistry<Object>& Handles() {
  static net::HandleRegistry<Object> handles;
  return handles;
}

// The bypass list is not read: no proxy is bypassed, as the program's empty list asks.
HINTERNET OpenInternet(const char* agent, std::uint32_t accessType, const char* proxy, const char*,
                       std::uint32_t flags) {
  if ((flags & kAsyncFlag) != 0) {
    return nullptr;  // this layer is synchronous only
  }
  Internet internet;
  internet.agent = std::string(Given(agent));
  // A proxy list that does not parse gives a null handle rather than a direct connection. Access
  // types other than direct and proxy are refused too; 0, for example, returns null.
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    std::optional<net::ProxyRoute> route = net::ParseProxyList(Given(proxy));
    if (!route) {
      return nullptr;
    }
    internet.proxy = *route;
  } else if (accessType != INTERNET_OPEN_TYPE_DIRECT) {
    return nullptr;
  }
  return Handles().Add(std::move(internet));
}

HINTERNET Connect(HINTERNET internetHandle, const char* serverName, std::uint16_t port,
                  const char* userName, const char* password, std::uint32_t service, std::uint32_t,
                  std::uintptr_t) {
  Internet* internet = Handles().Find<Internet>(internetHandle);
  std::string_view server = Given(serverName);
  if (internet == nullptr || server.empty() || service != INTERNET_SERVICE_HTTP) {
    return nullptr;
  }
  std::string host = net::EscapeUrlBytes(server);
  // A colon marks the host as an IPv6 literal. It needs brackets because OpenRequest appends ":"
  // and the port: ::1 with port 80 must read [::1]:80.
  if (host.find(':') != std::string::npos && !host.starts_with('[')) {
    host = "[" + host + "]";
  }
  // The port is stored as given, 0 included, since the scheme that decides the default is known
  // only from OpenRequest's flags.
  return Handles().Add(
      Connection{.internet = *internet,
                 .host = host,
                 .port = port,
                 .server = {std::string(Given(userName)), std::string(Given(password))}});
}

// Builds the settings for a request but sends nothing: the transfer stays null until SendRequest
// makes it.
HINTERNET OpenRequest(HINTERNET connectionHandle, const char* verb, const char* objectName,
                      const char* version, const char* referrer, const char* const* acceptTypes,
                      std::uint32_t flags, std::uintptr_t) {
  Connection* connection = Handles().Find<Connection>(connectionHandle);
  std::string_view versionText = Given(version);
  // An absent version is accepted as HTTP/1.1; any other text, such as "HTTP/1.0", is refused.
  if (connection == nullptr || (!versionText.empty() && versionText != "HTTP/1.1")) {
    return nullptr;
  }
  bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  // An explicit port wins whatever the scheme: 8080 stays 8080 with or without the secure flag.
  // Port 0 becomes 443 when secure, otherwise 80.
  std::uint16_t port = connection->port != 0 ? connection->port : secure ? 443 : 80;
  std::string path = net::EscapeUrlBytes(Given(objectName));
  // The path follows the port directly in the URL, so it must begin with a slash; an empty object
  // name becomes "/".
  if (!path.starts_with('/')) {
    path = "/" + path;
  }
  Request request;
  request.flags = flags;
  request.settings.url = std::string(secure ? "https://" : "http://") + connection->host + ":" +
                         std::to_string(port) + path;
  request.settings.method = Given(verb).empty() ? "GET" : std::string(Given(verb));
  request.settings.proxy = connection->internet.proxy;
  request.settings.timeouts = kDefaultTimeouts;
  request.settings.server = connection->server;
  // These lines are kept apart from the settings so that SendRequest can drop those the caller's
  // own headers name before joining the rest.
  if (!connection->internet.agent.empty()) {
    request.ownHeaders.push_back("User-Agent: " + connection->internet.agent);
  }
  if (!Given(referrer).empty()) {
    request.ownHeaders.push_back("Referer: " + std::string(Given(referrer)));
  }
  if (std::optional<std::string> accept =
          net::AcceptHeader(acceptTypes, [](const char* type) { return std::string(type); })) {
    request.ownHeaders.push_back(*accept);
  }
  return Handles().Add(std::move(request));
}

bool CloseHandle(HINTERNET handle) {
  return Handles().Close(handle);
}

}  // namespace zandrel::wininet
