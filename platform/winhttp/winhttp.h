// The WinHTTP functions the program calls, in their shape, reached through one table.
#pragma once

#include <cstdint>

#include "platform/net/hinternet.h"

namespace zandrel {

inline constexpr int INTERNET_SCHEME_HTTP = 1;
inline constexpr int INTERNET_SCHEME_HTTPS = 2;
inline constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
inline constexpr std::uint32_t WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
inline constexpr std::uint32_t WINHTTP_FLAG_SECURE = 0x00800000;
inline constexpr std::uint32_t WINHTTP_AUTH_TARGET_SERVER = 0;
inline constexpr std::uint32_t WINHTTP_AUTH_TARGET_PROXY = 1;
inline constexpr std::uint32_t WINHTTP_AUTH_SCHEME_BASIC = 1;
inline constexpr std::uint32_t WINHTTP_OPTION_DISABLE_FEATURE = 63;
inline constexpr std::uint32_t WINHTTP_DISABLE_COOKIES = 1;
inline constexpr std::uint32_t WINHTTP_DISABLE_REDIRECTS = 2;
inline constexpr std::uint32_t WINHTTP_ADDREQ_FLAG_ADD = 0x20000000;
inline constexpr std::uint32_t WINHTTP_ADDREQ_FLAG_REPLACE = 0x80000000;
inline constexpr std::uint32_t WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
inline constexpr const char16_t* WINHTTP_HEADER_NAME_BY_INDEX = nullptr;
inline constexpr const char16_t* WINHTTP_NO_PROXY_NAME = nullptr;
inline constexpr const char16_t* WINHTTP_NO_PROXY_BYPASS = nullptr;
// A component length of this value asks WinHttpCrackUrl to report that component.
inline constexpr std::uint32_t kReportComponent = 0xFFFFFFFF;

// What WinHttpCrackUrl reports: pointers into the caller's wide string and lengths in UTF-16
// code units. Only the components whose length was kReportComponent are filled.
struct URL_COMPONENTS {
  std::uint32_t dwStructSize = 0;
  const char16_t* lpszScheme = nullptr;
  std::uint32_t dwSchemeLength = 0;
  int nScheme = 0;
  const char16_t* lpszHostName = nullptr;
  std::uint32_t dwHostNameLength = 0;
  std::uint16_t nPort = 0;
  const char16_t* lpszUserName = nullptr;
  std::uint32_t dwUserNameLength = 0;
  const char16_t* lpszPassword = nullptr;
  std::uint32_t dwPasswordLength = 0;
  const char16_t* lpszUrlPath = nullptr;
  std::uint32_t dwUrlPathLength = 0;
  const char16_t* lpszExtraInfo = nullptr;  // the query and the fragment
  std::uint32_t dwExtraInfoLength = 0;
};

// Every function of the layer. A failure gives false or a null handle, never an exception.
// Strings are NUL-terminated UTF-16; lengths count code units.
struct WinHttpApi {
  bool (*WinHttpCheckPlatform)();
  bool (*WinHttpCrackUrl)(const char16_t* url, std::uint32_t urlLength, std::uint32_t flags,
                          URL_COMPONENTS* components);
  HINTERNET(*WinHttpOpen)
  (const char16_t* userAgent, std::uint32_t accessType, const char16_t* proxyName,
   const char16_t* proxyBypass, std::uint32_t flags);
  HINTERNET(*WinHttpConnect)
  (HINTERNET session, const char16_t* serverName, std::uint16_t port, std::uint32_t reserved);
  HINTERNET(*WinHttpOpenRequest)
  (HINTERNET connection, const char16_t* verb, const char16_t* objectName, const char16_t* version,
   const char16_t* referrer, const char16_t* const* acceptTypes, std::uint32_t flags);
  bool (*WinHttpSetTimeouts)(HINTERNET request, int resolveMs, int connectMs, int sendMs,
                             int receiveMs);
  bool (*WinHttpSetCredentials)(HINTERNET request, std::uint32_t authTarget,
                                std::uint32_t authScheme, const char16_t* userName,
                                const char16_t* password, void* reserved);
  bool (*WinHttpSetOption)(HINTERNET request, std::uint32_t option, const void* buffer,
                           std::uint32_t bufferLength);
  bool (*WinHttpAddRequestHeaders)(HINTERNET request, const char16_t* headers,
                                   std::uint32_t headersLength, std::uint32_t modifiers);
  bool (*WinHttpSendRequest)(HINTERNET request, const char16_t* headers,
                             std::uint32_t headersLength, const void* optional,
                             std::uint32_t optionalLength, std::uint32_t totalLength,
                             std::uintptr_t context);
  bool (*WinHttpReceiveResponse)(HINTERNET request, void* reserved);
  // Waits until body bytes are held (at most 256 KiB at a time) and gives their count; 0 at the
  // end. When the body broke off, it gives 1, so that the next WinHttpReadData fails.
  bool (*WinHttpQueryDataAvailable)(HINTERNET request, std::uint32_t* bytesAvailable);
  // Past 256 MiB of body, and once a body that broke off has been read to where it broke, fails.
  bool (*WinHttpReadData)(HINTERNET request, void* buffer, std::uint32_t bytesToRead,
                          std::uint32_t* bytesRead);
  // The two-call size pattern: with a null buffer it sets *bufferLength to the bytes needed
  // (the UTF-16 text and its NUL) and fails.
  bool (*WinHttpQueryHeaders)(HINTERNET request, std::uint32_t infoLevel, const char16_t* name,
                              void* buffer, std::uint32_t* bufferLength, std::uint32_t* index);
  bool (*WinHttpCloseHandle)(HINTERNET handle);
};

// The table the program calls through: the real layer over libcurl unless a test has put a
// wrapped one in force (ScopedWinHttpApi).
const WinHttpApi& WinHttp();
const WinHttpApi& RealWinHttp();

// Not a WinHTTP function: the body length a received response announces (at most the 256 MiB
// body limit), 0 when it names none, so that a reader can size its body once.
std::uint64_t WinHttpBodySizeHint(HINTERNET request);

// Puts `api` in force for its lifetime (tests only: a wrapped entry makes one call fail).
class ScopedWinHttpApi {
 public:
  explicit ScopedWinHttpApi(const WinHttpApi& api);
  ~ScopedWinHttpApi();
  ScopedWinHttpApi(const ScopedWinHttpApi&) = delete;
  ScopedWinHttpApi& operator=(const ScopedWinHttpApi&) = delete;

 private:
  const WinHttpApi* previous_;
};

}  // namespace zandrel
