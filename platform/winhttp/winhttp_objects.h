// The layer's three kinds of handle and the functions behind the table.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/handle_registry.h"
#include "platform/net/transfer.h"
#include "platform/winhttp/winhttp.h"

namespace zandrel::winhttp {

struct Session {
  std::string userAgent;  // empty: no User-Agent header of the library's own
  net::ProxyRoute proxy;
};

// A child copies what it needs of its parent, so handles may be closed in any order.
struct Connection {
  Session session;
  std::string host;        // as it goes into a URL
  std::uint16_t port = 0;  // 0: the scheme's default
};

struct Request {
  net::TransferRequest settings;          // url, method, proxy, time-outs as set so far
  std::vector<std::string> ownHeaders;    // the library's own (User-Agent, Referer, Accept)
  std::vector<std::string> addedHeaders;  // from WinHttpAddRequestHeaders, in order
  bool disableCookies = false;
  bool disableRedirects = false;
  std::unique_ptr<net::Transfer> transfer;  // from WinHttpSendRequest on
  bool sent = false;
  bool received = false;
};

using Object = std::variant<Session, Connection, Request>;

net::HandleRegistry<Object>& Handles();

// WinHTTP's own defaults, which also stand where a caller asks for no limit: a request must
// never wait for ever.
inline constexpr net::Timeouts kDefaultTimeouts = {.resolve = net::Milliseconds(60000),
                                                   .connect = net::Milliseconds(60000),
                                                   .send = net::Milliseconds(30000),
                                                   .receive = net::Milliseconds(30000)};

bool CheckPlatform();
bool CrackUrl(const char16_t* url, std::uint32_t urlLength, std::uint32_t flags,
              URL_COMPONENTS* components);
HINTERNET Open(const char16_t* userAgent, std::uint32_t accessType, const char16_t* proxyName,
               const char16_t* proxyBypass, std::uint32_t flags);
HINTERNET Connect(HINTERNET session, const char16_t* serverName, std::uint16_t port,
                  std::uint32_t reserved);
HINTERNET OpenRequest(HINTERNET connection, const char16_t* verb, const char16_t* objectName,
                      const char16_t* version, const char16_t* referrer,
                      const char16_t* const* acceptTypes, std::uint32_t flags);
bool SetTimeouts(HINTERNET request, int resolveMs, int connectMs, int sendMs, int receiveMs);
bool SetCredentials(HINTERNET request, std::uint32_t authTarget, std::uint32_t authScheme,
                    const char16_t* userName, const char16_t* password, void* reserved);
bool SetOption(HINTERNET request, std::uint32_t option, const void* buffer,
               std::uint32_t bufferLength);
bool AddRequestHeaders(HINTERNET request, const char16_t* headers, std::uint32_t headersLength,
                       std::uint32_t modifiers);
bool SendRequest(HINTERNET request, const char16_t* headers, std::uint32_t headersLength,
                 const void* optional, std::uint32_t optionalLength, std::uint32_t totalLength,
                 std::uintptr_t context);
bool ReceiveResponse(HINTERNET request, void* reserved);
bool QueryDataAvailable(HINTERNET request, std::uint32_t* bytesAvailable);
bool ReadData(HINTERNET request, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead);
bool QueryHeaders(HINTERNET request, std::uint32_t infoLevel, const char16_t* name, void* buffer,
                  std::uint32_t* bufferLength, std::uint32_t* index);
bool CloseHandle(HINTERNET handle);

}  // namespace zandrel::winhttp
