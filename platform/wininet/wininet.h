// The WinINet (ANSI) functions the program calls, in their shape, reached through one table.
#pragma once

#include <cstdint>

#include "platform/net/hinternet.h"

namespace zandrel {

inline constexpr std::uint32_t INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr std::uint32_t INTERNET_OPEN_TYPE_PROXY = 3;
inline constexpr std::uint32_t INTERNET_SERVICE_HTTP = 3;
inline constexpr std::uint32_t INTERNET_FLAG_RELOAD = 0x80000000;
inline constexpr std::uint32_t INTERNET_FLAG_NEED_FILE = 0x00000010;
inline constexpr std::uint32_t INTERNET_FLAG_NO_COOKIES = 0x00080000;
inline constexpr std::uint32_t INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
inline constexpr std::uint32_t INTERNET_FLAG_SECURE = 0x00800000;
inline constexpr std::uint32_t INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x00004000;
inline constexpr std::uint32_t HTTP_QUERY_RAW_HEADERS_CRLF = 22;

// Every function of the layer. A failure gives false or a null handle, never an exception.
// Strings are NUL-terminated GBK bytes, passed through to the wire as they are.
struct WinInetApi {
  HINTERNET(*InternetOpenA)
  (const char* agent, std::uint32_t accessType, const char* proxy, const char* proxyBypass,
   std::uint32_t flags);
  HINTERNET(*InternetConnectA)
  (HINTERNET internet, const char* serverName, std::uint16_t port, const char* userName,
   const char* password, std::uint32_t service, std::uint32_t flags, std::uintptr_t context);
  HINTERNET(*HttpOpenRequestA)
  (HINTERNET connection, const char* verb, const char* objectName, const char* version,
   const char* referrer, const char* const* acceptTypes, std::uint32_t flags,
   std::uintptr_t context);
  // Performs the request through the response head; false when no head came (not resolved,
  // refused, certificate refused, time-out, a redirect it may not follow).
  bool (*HttpSendRequestA)(HINTERNET request, const char* headers, std::uint32_t headersLength,
                           const void* optional, std::uint32_t optionalLength);
  // Reads up to `bytesToRead`; *bytesRead is 0 at the end of the body and on failure (past
  // 256 MiB of body, or where a body broke off).
  bool (*InternetReadFile)(HINTERNET request, void* buffer, std::uint32_t bytesToRead,
                           std::uint32_t* bytesRead);
  // Fails, writing nothing misleading, when the block and its NUL do not fit in *bufferLength.
  bool (*HttpQueryInfoA)(HINTERNET request, std::uint32_t infoLevel, void* buffer,
                         std::uint32_t* bufferLength, std::uint32_t* index);
  bool (*InternetCloseHandle)(HINTERNET handle);
};

// The table the program calls through: the real layer over libcurl unless a test has put a
// wrapped one in force (ScopedWinInetApi).
const WinInetApi& WinInet();
const WinInetApi& RealWinInet();

// Not a WinINet function: the body length a received response announces (at most the 256 MiB
// body limit), 0 when it names none, so that a reader can size its body once.
std::uint64_t InternetBodySizeHint(HINTERNET request);

class ScopedWinInetApi {
 public:
  explicit ScopedWinInetApi(const WinInetApi& api);
  ~ScopedWinInetApi();
  ScopedWinInetApi(const ScopedWinInetApi&) = delete;
  ScopedWinInetApi& operator=(const ScopedWinInetApi&) = delete;

 private:
  const WinInetApi* previous_;
};

}  // namespace zandrel
