// The response side of HttpFetch: what arrived, written to the caller's variables.
#include "web/http_response.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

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

// Every read goes straight onto the end of the one body, so a large body is held once while it
// arrives and copied once on its way from the layer; it is sized once from the length the
// response announces. A failed read keeps what came before it.
Bytes ReadBody(HINTERNET request, Text& statusOut) {
  const WinHttpApi& api = WinHttp();
  Bytes body;
  body.Reserve(static_cast<std::size_t>(WinHttpBodySizeHint(request)));
  for (;;) {
    std::uint32_t available = 0;
    if (!api.WinHttpQueryDataAvailable(request, &available) || available < 1) {
      return body;
    }
    const std::uint32_t count = std::min(available, kMaxReadCount);
    const std::size_t before = body.size();
    std::uint8_t* room = body.Extend(count);
    std::uint32_t countRead = 0;
    const bool read = api.WinHttpReadData(request, room, count, &countRead);
    body.Truncate(before + (read ? std::min(countRead, count) : 0));
    if (!read) {
      statusOut = FailureText(FetchFailure::kReadData);
      return body;
    }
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
  // The body and its text are made as the caller's body and the result. A body the caller did
  // not ask for is read only by the charset step after this, and where the result holds all of
  // it (no NUL byte) it moves into the result and the step finds it there: a large page is then
  // held once, not copied.
  Bytes unaskedBody;
  Bytes& bodyOut = out.bodyOut != nullptr ? *out.bodyOut : unaskedBody;
  bodyOut = std::move(body);
  Text result = out.bodyOut != nullptr ? ToText(bodyOut) : ToText(std::move(bodyOut));
  const bool inResult = out.bodyOut == nullptr && bodyOut.empty();
  FetchObjects& objects = response.objects;
  DecodeByDeclaredCharset(objects.regex, objects.stream, objects.streamData,
                          inResult ? nullptr : &bodyOut, result);
  return result;
}

}  // namespace zandrel
