// Sending a request through to its response head, reading its body, and its raw headers.
#include <string_view>

#include "platform/net/caller_buffer.h"
#include "platform/net/cookie_store.h"
#include "platform/net/request_headers.h"
#include "platform/wininet/wininet_objects.h"

namespace zandrel::wininet {
namespace {

// The caller's header lines; lines that are no header are left out.
std::vector<std::string> HeaderLines(std::string_view text) {
  std::vector<std::string> lines = net::SplitHeaderText(text);
  std::erase_if(lines, [](const std::string& line) { return net::HeaderName(line).empty(); });
  return lines;
}

// The library's own headers, less those the caller's lines name, then the caller's lines.
std::vector<std::string> RequestHeaders(std::vector<std::string> own,
                                        const std::vector<std::string>& given) {
  for (const std::string& line : given) {
    std::string_view name = net::HeaderName(line);
    std::erase_if(own, [&](const std::string& mine) {
      return net::SameHeaderName(net::HeaderName(mine), name);
    });
  }
  own.insert(own.end(), given.begin(), given.end());
  return own;
}

Request* Received(HINTERNET handle) {
  Request* request = Handles().Find<Request>(handle);
  return request != nullptr && request->received ? request : nullptr;
}

}  // namespace

bool SendRequest(HINTERNET handle, const char* headers, std::uint32_t headersLength,
                 const void* optional, std::uint32_t optionalLength) {
  Request* request = Handles().Find<Request>(handle);
  if (request == nullptr || request->transfer || (optional == nullptr && optionalLength != 0)) {
    return false;
  }
  std::string_view text;
  if (headers != nullptr) {
    text = headersLength == 0xFFFFFFFF ? std::string_view(headers)
                                       : std::string_view(headers, headersLength);
  }
  net::TransferRequest settings = request->settings;
  settings.headers = RequestHeaders(request->ownHeaders, HeaderLines(text));
  if (optionalLength != 0) {
    settings.body.assign(static_cast<const char*>(optional), optionalLength);
  }
  std::uint32_t flags = request->flags;
  // RELOAD asks for a fresh copy: there is no cache at all. NEED_FILE asks for a cache file:
  // there is none to make.
  settings.cookies = (flags & INTERNET_FLAG_NO_COOKIES) != 0 ? net::CookieMode::kNone
                                                             : net::CookieMode::kProcessStore;
  settings.redirects = {.follow = (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0,
                        .httpToHttps = (flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) != 0,
                        .httpsToHttp = false};
  bool keepsCookies = settings.cookies == net::CookieMode::kProcessStore;
  request->transfer = std::make_unique<net::Transfer>(std::move(settings));
  request->received = request->transfer->Send() && request->transfer->ReceiveHead();
  // Every hop's cookies are in the store by now, whether the head came or not.
  if (keepsCookies) {
    net::BoundProcessCookieStore();
  }
  return request->received;
}

bool ReadFile(HINTERNET handle, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead) {
  if (bytesRead == nullptr) {
    return false;
  }
  *bytesRead = 0;
  Request* request = Received(handle);
  if (request == nullptr || (buffer == nullptr && bytesToRead != 0)) {
    return false;
  }
  return net::ReadForCaller(*request->transfer, buffer, bytesToRead, bytesRead);
}

bool QueryInfo(HINTERNET handle, std::uint32_t infoLevel, void* buffer, std::uint32_t* bufferLength,
               std::uint32_t* index) {
  Request* request = Received(handle);
  if (request == nullptr || infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF || bufferLength == nullptr ||
      (index != nullptr && *index != 0)) {
    return false;
  }
  return net::CopyToCallerBuffer(request->transfer->RawHead(), buffer, bufferLength);
}

}  // namespace zandrel::wininet

namespace zandrel {

std::uint64_t InternetBodySizeHint(HINTERNET handle) {
  wininet::Request* request = wininet::Received(handle);
  return request != nullptr ? request->transfer->ExpectedBodySize() : 0;
}

}  // namespace zandrel
