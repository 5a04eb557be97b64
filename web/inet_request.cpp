// InetRequest: the three WinINet handles opened, the request sent and read, the handles closed,
// then the received cookies taken out of the raw headers and merged into a given jar.
#include "web/inet_request.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/wininet/wininet.h"
#include "text/text_between.h"
#include "web/call_arguments.h"
#include "web/call_handles.h"
#include "web/cookie_jar.h"
#include "web/header_value.h"
#include "web/received_cookies.h"
#include "web/url_split.h"

namespace zandrel {
namespace {

const Text kCrLf = "\r\n";
const Text kUserAgent = "User-Agent:";
const Text kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr std::uint32_t kReadSize = 1024;
// The raw header block and its NUL must fit in this; a longer block is not read at all.
constexpr int kRawHeaderSpace = 5000;

bool IsSecure(const Text& url) {
  return ToLower(Left(url, 5)) == "https";
}

// The value of the caller's User-Agent line, cut out in exact letter case up to its CR LF; when
// that gives nothing, everything after the first colon of the whole header text. Without a
// User-Agent line in any letter case, the default agent.
Text UserAgent(const Text& headers) {
  if (Find(headers, kUserAgent, 1, Case::kInsensitive) == -1) {
    return kDefaultAgent;
  }
  const Text agent = Trim(TextBetween(headers, kUserAgent, kCrLf));
  return agent.empty() ? HeaderValueAfterColon(headers) : agent;
}

// Only the WinINet handles that were opened are closed.
struct CloseOpenedInetHandle {
  void operator()(HINTERNET handle) const {
    if (handle != nullptr) {
      WinInet().InternetCloseHandle(handle);
    }
  }
};

// The caller's variables that a call writes (locals for those not given).
struct CallVariables {
  Text& headers;
  Bytes& postBytes;
  Text& rawHeadersOut;
  Text& cookiesOut;
  Text* cookieJar;
};

// One call: the caller's variables and what the options settle, from the first step to the result.
class InetCall {
 public:
  InetCall(const Text& url, const InetRequestOptions& options)
      : url_(url),
        options_(options),
        vars_{OutOr(options.headers, headers_), OutOr(options.postBytes, postBytes_),
              OutOr(options.rawHeadersOut, rawHeadersOut_), OutOr(options.cookiesOut, cookiesOut_),
              options.cookieJar},
        api_(WinInet()),
        verb_(VerbOf(options.method, Verb::kHead)),
        secure_(IsSecure(url)) {}

  Bytes Run() {
    std::optional<Bytes> body = Exchange();
    if (!body) {
      return Bytes();
    }
    ExtractReceivedCookies(vars_.rawHeadersOut, vars_.cookiesOut);
    if (vars_.cookieJar != nullptr) {
      MergeCookies(*vars_.cookieJar, vars_.cookiesOut);
    }
    return std::move(*body);
  }

 private:
  // The body, or nothing when one of the three handles could not be opened; the handles that
  // were opened are closed as it returns, before the received cookies are taken.
  std::optional<Bytes> Exchange() {
    const Text agent = UserAgent(vars_.headers);
    CallHandles<CloseOpenedInetHandle> handles;
    handles.root = OpenInternet(agent);
    if (handles.root == nullptr) {
      return std::nullopt;
    }
    const Text host = UrlHost(url_);
    handles.connection =
        api_.InternetConnectA(handles.root, host.c_str(), static_cast<std::uint16_t>(UrlPort(url_)),
                              nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (handles.connection == nullptr) {
      return std::nullopt;
    }
    const Text path = UrlPath(url_);
    handles.request = api_.HttpOpenRequestA(handles.connection, VerbName(verb_), path.c_str(),
                                            "HTTP/1.1", nullptr, nullptr, RequestFlags(), 0);
    if (handles.request == nullptr) {
      return std::nullopt;
    }
    AppendDefaultHeaders();
    Send(handles.request);
    Bytes body = ReadBody(handles.request);
    vars_.rawHeadersOut = RawHeaders(handles.request);
    return body;
  }

  HINTERNET OpenInternet(const Text& agent) const {
    const char* agentOrNull = agent.empty() ? nullptr : agent.c_str();
    const Text& proxy = In(options_.proxy);
    if (proxy.empty()) {
      return api_.InternetOpenA(agentOrNull, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    }
    const Text proxyList = ProxyList(proxy, secure_);
    return api_.InternetOpenA(agentOrNull, INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0);
  }

  std::uint32_t RequestFlags() const {
    std::uint32_t flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE;
    if (vars_.cookieJar != nullptr) {
      flags |= INTERNET_FLAG_NO_COOKIES;
    }
    if (options_.noRedirect) {
      flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    }
    flags |= secure_ ? INTERNET_FLAG_SECURE : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    return flags;
  }

  // Presence is tested case-sensitively in the text as it grows; the jar's Cookie line is added
  // whatever the caller's text holds, so a second call with the same variable adds another.
  void AppendDefaultHeaders() {
    Text& headers = vars_.headers;
    if (headers.empty()) {
      headers = "Accept: */*";
    } else if (Find(headers, "Accept:") == -1) {
      headers += kCrLf + "Accept: */*";
    }
    if (Find(headers, "Referer:") == -1) {
      headers += kCrLf + "Referer: " + url_;
    }
    if (Find(headers, "Accept-Language:") == -1) {
      headers += kCrLf + "Accept-Language: zh-cn";
    }
    if (Find(headers, "Content-Type:") == -1) {
      headers += kCrLf + "Content-Type: application/x-www-form-urlencoded";
    }
    if (vars_.cookieJar != nullptr && !vars_.cookieJar->empty()) {
      headers += kCrLf + "Cookie: " + *vars_.cookieJar;
    }
  }

  // The send's result is not tested: a failed send shows later as an empty body and a failed
  // header query.
  void Send(HINTERNET request) {
    const Text& headers = vars_.headers;
    const auto headersLength = static_cast<std::uint32_t>(Length(headers));
    if (verb_ == Verb::kGet) {
      api_.HttpSendRequestA(request, headers.c_str(), headersLength, nullptr, 0);
      return;
    }
    Bytes& postBytes = vars_.postBytes;
    if (postBytes.empty()) {
      postBytes = ToBytes(In(options_.postText));
    }
    api_.HttpSendRequestA(request, headers.c_str(), headersLength,
                          postBytes.empty() ? nullptr : postBytes.data(),
                          static_cast<std::uint32_t>(postBytes.size()));
  }

  // The read's result is not tested: WinINet reports 0 bytes read at the end of the body and
  // after a failed read alike, and either ends the loop.
  Bytes ReadBody(HINTERNET request) const {
    Bytes body;
    body.Reserve(static_cast<std::size_t>(InternetBodySizeHint(request)));
    Bytes buffer = ZeroBytes(kReadSize);
    std::uint32_t readCount = 0;
    do {
      readCount = 0;
      api_.InternetReadFile(request, buffer.data(), kReadSize, &readCount);
      body.Append(buffer.data(), std::min(readCount, kReadSize));
    } while (readCount != 0);
    return body;
  }

  // The empty text when the block cannot be read (no response, or too long for the space): it
  // holds no Set-Cookie line, so no cookie is taken from it.
  Text RawHeaders(HINTERNET request) const {
    std::string space(kRawHeaderSpace, ' ');
    std::uint32_t spaceLength = kRawHeaderSpace;
    if (!api_.HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, space.data(), &spaceLength,
                             nullptr)) {
      return Text();
    }
    return Text(space.c_str());
  }

  const Text& url_;
  const InetRequestOptions& options_;
  // Where outputs and in/out values the caller did not give are written.
  Text headers_, rawHeadersOut_, cookiesOut_;
  Bytes postBytes_;
  CallVariables vars_;
  const WinInetApi& api_;
  const Verb verb_;
  const bool secure_;
};

}  // namespace

Bytes InetRequest(const Text& url, const InetRequestOptions& options) {
  InetCall call(url, options);
  return call.Run();
}

}  // namespace zandrel
