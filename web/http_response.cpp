// The response side of HttpFetch: what arrived, written to the caller's variables.
#include "web/http_response.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/form/pending_messages.h"
#include "platform/winhttp/winhttp.h"
#include "web/cookie_jar.h"
#include "web/declared_charset.h"
#include "web/fetch_failure.h"
#include "web/gbk_utf16.h"
#include "web/received_cookies.h"

namespace zandrel {
namespace {

// A count of available bytes above this is read in several turns of this size rather than
// trusted for one allocation (our WinHTTP layer never reports more than it has buffered).
constexpr std::uint32_t kMaxReadCount = 16u << 20;
constexpr int kStatusStart = 10;  // after "HTTP/1.1 "
const Text kLocationPrefix = "Location: ";

// Every read is appended to the one body, so a large body is held once while it arrives; it is
// sized once from the length the response announces. A failed read keeps what came before it.
Bytes ReadBody(HINTERNET request, Text& statusOut) {
  const WinHttpApi& api = WinHttp();
  Bytes body;
  body.Reserve(static_cast<std::size_t>(WinHttpBodySizeHint(request)));
  // The read buffer's bytes past what a read gives are never looked at, so it is not zero-filled.
  std::unique_ptr<std::uint8_t[]> readBuffer;
  std::uint32_t readBufferSize = 0;
  for (;;) {
    std::uint32_t available = 0;
    if (!api.WinHttpQueryDataAvailable(request, &available) || available < 1) {
      return body;
    }
    const std::uint32_t count = std::min(available, kMaxReadCount);
    if (count > readBufferSize) {
      readBuffer.reset(new std::uint8_t[count]);
      readBufferSize = count;
    }
    std::uint32_t countRead = 0;
    if (!api.WinHttpReadData(request, readBuffer.get(), count, &countRead)) {
      statusOut = FailureText(FetchFailure::kReadData);
      return body;
    }
    body.Append(readBuffer.get(), std::min(countRead, count));
  }
}

// The raw CRLF headers of the final response by the two-call size pattern; nullopt when the
// second call fails.
std::optional<Text> ReadRawHeaders(HINTERNET request) {
  const WinHttpApi& api = WinHttp();
  std::uint32_t size = 0;
  std::uint32_t index = 0;
  api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                          nullptr, &size, &index);
  Bytes headerBuffer = ZeroBytes(static_cast<int>(std::min<std::uint32_t>(size, INT_MAX)));
  std::uint32_t bufferSize = static_cast<std::uint32_t>(headerBuffer.size());
  index = 0;
  if (!api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                               WINHTTP_HEADER_NAME_BY_INDEX, headerBuffer.data(), &bufferSize,
                               &index)) {
    return std::nullopt;
  }
  return Utf16ToGbk(headerBuffer);
}

// From byte 10 of the status line to its CR LF: "200 OK".
Text StatusText(const Text& rawHeaders) {
  const int end = Find(rawHeaders, "\r\n", kStatusStart);
  return Mid(rawHeaders, kStatusStart, end - kStatusStart);
}

// A line that begins with "Location: " in any letter case gives the rest of it, untrimmed.
void TakeLocation(const Text& line, Text& locationOut) {
  const int prefixLength = Length(kLocationPrefix);
  if (Compare(Left(line, prefixLength), kLocationPrefix, Case::kInsensitive) == 0) {
    locationOut = Mid(line, prefixLength + 1, Length(line) - prefixLength);
  }
}

}  // namespace

Text HandleResponse(const ArrivedResponse& response) {
  const ResponseOutputs& out = response.out;
  Bytes body = ReadBody(response.request, out.statusOut);
  std::optional<Text> rawHeaders = ReadRawHeaders(response.request);
  if (!rawHeaders) {
    return Text();
  }
  out.rawHeadersOut = std::move(*rawHeaders);
  out.statusOut = StatusText(out.rawHeadersOut);
  ExtractReceivedCookies(out.rawHeadersOut, out.cookiesOut, [&out](const Text& line) {
    TakeLocation(line, out.locationOut);
    ProcessPendingMessages();
  });
  if (out.cookieJar != nullptr) {
    MergeCookies(*out.cookieJar, out.cookiesOut);
  }
  // Nothing runs between here and the charset step, so the caller's copy of the body serves as
  // the body from now on: a large page is not held twice.
  out.bodyOut = std::move(body);
  Text result = ToText(out.bodyOut);
  FetchObjects& objects = response.objects;
  DecodeByDeclaredCharset(objects.regex, objects.stream, objects.streamData, out.bodyOut, result);
  return result;
}

}  // namespace zandrel
