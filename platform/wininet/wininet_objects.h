// The layer's three kinds of handle and the functions behind the table.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/handle_registry.h"
#include "platform/net/transfer.h"
#include "platform/wininet/wininet.h"

namespace zandrel::wininet {

struct Internet {
  std::string agent;  // empty: no User-Agent header
  net::ProxyRoute proxy;
};

// A child copies what it needs of its parent, so handles may be closed in any order.
struct Connection {
  Internet internet;
  std::string host;
  std::uint16_t port = 0;  // 0: the scheme's default
  net::Credentials server;
};

struct Request {
  net::TransferRequest settings;
  std::vector<std::string> ownHeaders;  // the library's own (User-Agent, Referer, Accept)
  std::uint32_t flags = 0;
  std::unique_ptr<net::Transfer> transfer;  // from HttpSendRequestA on
  bool received = false;
};

using Object = std::variant<Internet, Connection, Request>;

net::HandleRegistry<Object>& Handles();

// WinINet's own defaults (connect 60 s, send 30 s, receive 30 s), so that an unreachable or
// silent server never holds the caller for ever.
inline constexpr net::Timeouts kDefaultTimeouts = {.resolve = net::Milliseconds(0),
                                                   .connect = net::Milliseconds(60000),
                                                   .send = net::Milliseconds(30000),
                                                   .receive = net::Milliseconds(30000)};

HINTERNET OpenInternet(const char* agent, std::uint32_t accessType, const char* proxy,
                       const char* proxyBypass, std::uint32_t flags);
HINTERNET Connect(HINTERNET internet, const char* serverName, std::uint16_t port,
                  const char* userName, const char* password, std::uint32_t service,
                  std::uint32_t flags, std::uintptr_t context);
HINTERNET OpenRequest(HINTERNET connection, const char* verb, const char* objectName,
                      const char* version, const char* referrer, const char* const* acceptTypes,
                      std::uint32_t flags, std::uintptr_t context);
bool SendRequest(HINTERNET request, const char* headers, std::uint32_t headersLength,
                 const void* optional, std::uint32_t optionalLength);
bool ReadFile(HINTERNET request, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead);
bool QueryInfo(HINTERNET request, std::uint32_t infoLevel, void* buffer,
               std::uint32_t* bufferLength, std::uint32_t* index);
bool CloseHandle(HINTERNET handle);

}  // namespace zandrel::wininet
