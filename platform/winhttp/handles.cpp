// Session, connection and request handles: opening them from their parents, and closing.
#include <optional>

#include "platform/net/accept_header.h"
#include "platform/net/proxy_list.h"
#include "platform/winhttp/wide_text.h"
#include "platform/winhttp/winhttp_objects.h"

namespace zandrel::winhttp {
namespace {

constexpr std::uint32_t kAsyncFlag = 0x10000000;

std::string HostForUrl(std::u16string_view host) {
  std::string text = UrlText(host);
  // OpenRequest puts ":" and the port right after the host, so a bare IPv6 address needs brackets:
  // "::1" becomes "[::1]". A host that already has them, as CrackUrl reports it, is not wrapped
  // twice.
  bool ipv6 = text.find(':') != std::string::npos && !text.starts_with('[');
  return ipv6 ? "[" + text + "]" : text;
}

}  // namespace

net::HandleRegistry<Object>& Handles() {
  // Built at the first call and shared by all later ones, so a handle added by one function can be
  // found by another.
  static net::HandleRegistry<Object> handles;
  return handles;
}

bool CheckPlatform() {
  return true;
}

HINTERNET Open(const char16_t* userAgent, std::uint32_t accessType, const char16_t* proxyName,
               const char16_t*, std::uint32_t flags) {
  if ((flags & kAsyncFlag) != 0) {
    return nullptr;  // this layer is synchronous only
  }
  Session session;
  session.userAgent = WireText(WideView(userAgent));
  if (accessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    // A proxy list that cannot be parsed fails the call, so requests do not go out directly when a
    // proxy was asked for. Access types other than the two handled here are refused as well.
    std::optional<net::ProxyRoute> route = net::ParseProxyList(WireText(WideView(proxyName)));
    if (!route) {
      return nullptr;
    }
    session.proxy = *route;
  } else if (accessType != WINHTTP_ACCESS_TYPE_NO_PROXY) {
    return nullptr;
  }
  return Handles().Add(std::move(session));
}

HINTERNET Connect(HINTERNET sessionHandle, const char16_t* serverName, std::uint16_t port,
                  std::uint32_t) {
  Session* session = Handles().Find<Session>(sessionHandle);
  std::u16string_view server = WideView(serverName);
  if (session == nullptr || server.empty()) {
    return nullptr;
  }
  // The port is stored as given, 0 included, because the scheme that decides the default is only
  // known in OpenRequest.
  return Handles().Add(Connection{.session = *session, .host = HostForUrl(server), .port = port});
}

HINTERNET OpenRequest(HINTERNET connectionHandle, const char16_t* verb, const char16_t* objectName,
                      const char16_t* version, const char16_t* referrer,
                      const char16_t* const* acceptTypes, std::uint32_t flags) {
  Connection* connection = Handles().Find<Connection>(connectionHandle);
  std::u16string_view versionText = WideView(version);
  if (connection == nullptr || (!versionText.empty() && versionText != u"HTTP/1.1")) {
    return nullptr;
  }
  bool secure = (flags & WINHTTP_FLAG_SECURE) != 0;
  std::uint16_t port = connection->port != 0 ? connection->port : secure ? 443 : 80;
  std::u16string_view path = WideView(objectName);
  std::string pathText = path.empty() ? "/" : UrlText(path);
  if (!pathText.starts_with('/')) {
    pathText = "/" + pathText;
  }
  Request request;
  request.settings.url = std::string(secure ? "https://" : "http://") + connection->host + ":" +
                         std::to_string(port) + pathText;
  std::u16string_view verbText = WideView(verb);
  request.settings.method = verbText.empty() ? "GET" : WireText(verbText);
  request.settings.proxy = connection->session.proxy;
  request.settings.timeouts = kDefaultTimeouts;
  if (!connection->session.userAgent.empty()) {
    request.ownHeaders.push_back("User-Agent: " + connection->session.userAgent);
  }
  if (std::u16string_view referer = WideView(referrer); !referer.empty()) {
    request.ownHeaders.push_back("Referer: " + WireText(referer));
  }
  if (std::optional<std::string> accept = net::AcceptHeader(
          acceptTypes, [](const char16_t* type) { return WireText(WideView(type)); })) {
    request.ownHeaders.push_back(*accept);
  }
  return Handles().Add(std::move(request));
}

bool CloseHandle(HINTERNET handle) {
  return Handles().Close(handle);
}

}  // namespace zandrel::winhttp
