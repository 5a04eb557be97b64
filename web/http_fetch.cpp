// HttpFetch: session, connection and request opened, configured and sent over WinHTTP, and the
// one exit every call leaves by.
#include "web/http_fetch.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/form/pending_messages.h"
#include "platform/winhttp/winhttp.h"
#include "text/regex_object.h"
#include "web/call_arguments.h"
#include "web/call_handles.h"
#include "web/fetch_failure.h"
#include "web/gbk_utf16.h"
#include "web/http_response.h"

namespace zandrel {
namespace {

constexpr int kDefaultTimeoutMs = 30000;
const Text kCrLf = "\r\n";

// A default header line and the text whose presence anywhere in the block leaves it out.
struct DefaultHeader {
  Text tested;
  Case letterCase;
  Text line;
};

const DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: ", Case::kInsensitive,
     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"},
    {"Accept: ", Case::kInsensitive, "Accept: text/html, application/xhtml+xml, */*\r\n"},
    {"Accept-Encoding: ", Case::kInsensitive, "Accept-Encoding: gbk, GB2312\r\n"},
    {"Accept-Language: ", Case::kInsensitive, "Accept-Language: zh-cn\r\n"},
    {"Content-Type:", Case::kSensitive, "Content-Type: application/x-www-form-urlencoded\r\n"},
    {"Cache-Control: ", Case::kInsensitive, "Cache-Control: no-cache\r\n"},
};
const Text kCookieHeader = "Cookie: ";

// The text as the NUL-terminated wide string WinHTTP takes; "" as an empty one.
std::u16string Wide(const Text& text) {
  return CodeUnits(GbkToUtf16(text, /*dropTerminator=*/true));
}

// The one value in milliseconds for all four time-outs; seconds too many for an int of
// milliseconds give the largest int.
int TimeoutMs(int timeoutSeconds) {
  if (timeoutSeconds <= 0) {
    return kDefaultTimeoutMs;
  }
  return static_cast<int>(std::min<long long>(timeoutSeconds * 1000LL, INT_MAX));
}

// The caller's headers, then each default the block does not yet hold, in order.
Text HeaderBlock(const Text& headers, const Text* cookieJar) {
  Text block = headers.empty() ? Text() : headers + kCrLf;
  for (const DefaultHeader& header : kDefaultHeaders) {
    if (Find(block, header.tested, 1, header.letterCase) == -1) {
      block += header.line;
    }
  }
  if (cookieJar != nullptr && !cookieJar->empty() &&
      Find(block, kCookieHeader, 1, Case::kInsensitive) == -1) {
    block += kCookieHeader + *cookieJar + kCrLf;
  }
  return block;
}

// The code units at `units` as their own wide string.
std::u16string Units(const char16_t* units, std::uint32_t count) {
  return units != nullptr ? std::u16string(units, count) : std::u16string();
}

// WinHTTP's handles are all closed, opened or not: closing a null handle changes nothing.
struct CloseWinHttpHandle {
  void operator()(HINTERNET handle) const { WinHttp().WinHttpCloseHandle(handle); }
};

// One call: its handles, its own regular-expression object and the values the response side
// uses, from the first step to the exit.
class FetchCall {
 public:
  FetchCall(const Text& url, const HttpFetchOptions& options)
      : url_(url),
        options_(options),
        out_{OutOr(options.cookiesOut, cookiesOut_),
             OutOr(options.rawHeadersOut, rawHeadersOut_),
             OutOr(options.locationOut, locationOut_),
             OutOr(options.statusOut, statusOut_),
             options.bodyOut,
             options.cookieJar} {}

  Text Run() {
    objects_.regex.Construct();
    components_.dwStructSize = sizeof(URL_COMPONENTS);
    components_.dwSchemeLength = kReportComponent;
    components_.dwHostNameLength = kReportComponent;
    components_.dwUrlPathLength = kReportComponent;
    components_.dwExtraInfoLength = kReportComponent;
    const std::optional<FetchFailure> failure = SendRequest();
    Text result = failure ? Text() : HandleResponse({handles_.request, out_, objects_});
    Exit(failure);
    return result;
  }

 private:
  std::optional<FetchFailure> SendRequest() {
    const WinHttpApi& api = WinHttp();
    if (!api.WinHttpCheckPlatform()) {
      return FetchFailure::kNoPlatform;
    }
    wideUrl_ = Wide(url_);
    if (!api.WinHttpCrackUrl(wideUrl_.c_str(), static_cast<std::uint32_t>(wideUrl_.size()), 0,
                             &components_)) {
      return FetchFailure::kBadUrl;
    }
    TakeUrlParts();
    handles_.root = OpenSession();
    if (handles_.root == nullptr) {
      return FetchFailure::kNoSession;
    }
    handles_.connection = api.WinHttpConnect(handles_.root, Wide(host_).c_str(), port_, 0);
    if (handles_.connection == nullptr) {
      return FetchFailure::kNoConnection;
    }
    const Text verb = VerbName(VerbOf(options_.method, Verb::kPut));
    handles_.request =
        api.WinHttpOpenRequest(handles_.connection, Wide(verb).c_str(), path_.c_str(), nullptr,
                               nullptr, nullptr, secure_ ? WINHTTP_FLAG_SECURE : 0);
    if (handles_.request == nullptr) {
      return FetchFailure::kNoRequest;
    }
    const int timeout = TimeoutMs(options_.timeoutSeconds);
    if (!api.WinHttpSetTimeouts(handles_.request, timeout, timeout, timeout, timeout)) {
      return FetchFailure::kTimeouts;
    }
    if (!SetCredentials(WINHTTP_AUTH_TARGET_SERVER, In(options_.user), In(options_.password)) ||
        !SetCredentials(WINHTTP_AUTH_TARGET_PROXY, In(options_.proxyUser),
                        In(options_.proxyPassword))) {
      return FetchFailure::kCredentials;
    }
    // Also when a jar is given: the jar is then the only cookie store, and its cookies go out in
    // the Cookie line of the header block.
    if (!DisableFeature(WINHTTP_DISABLE_COOKIES)) {
      return FetchFailure::kCookies;
    }
    if (options_.noRedirect && !DisableFeature(WINHTTP_DISABLE_REDIRECTS)) {
      return FetchFailure::kRedirects;
    }
    const std::u16string block = Wide(HeaderBlock(In(options_.headers), options_.cookieJar));
    if (!api.WinHttpAddRequestHeaders(handles_.request, block.c_str(),
                                      static_cast<std::uint32_t>(block.size()),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return FetchFailure::kHeaders;
    }
    const Bytes postBytes = ToBytes(In(options_.postText));
    const auto postCount = static_cast<std::uint32_t>(postBytes.size());
    if (!api.WinHttpSendRequest(handles_.request, nullptr, 0,
                                postBytes.empty() ? nullptr : postBytes.data(), postCount,
                                postCount, 0)) {
      return FetchFailure::kSend;
    }
    if (!api.WinHttpReceiveResponse(handles_.request, nullptr)) {
      return FetchFailure::kReceive;
    }
    return std::nullopt;
  }

  // A URL without a path is requested as "/" alone: its query is dropped as well.
  void TakeUrlParts() {
    const std::u16string hostUnits = Units(components_.lpszHostName, components_.dwHostNameLength);
    host_ = Utf16ToGbk(Bytes(hostUnits.data(), 2 * hostUnits.size()));
    if (components_.dwUrlPathLength < 1) {
      path_ = Wide("/");
    } else {
      path_ = Units(components_.lpszUrlPath, components_.dwUrlPathLength) +
              Units(components_.lpszExtraInfo, components_.dwExtraInfoLength);
    }
    port_ = components_.nPort;
    secure_ = components_.nScheme == INTERNET_SCHEME_HTTPS;
  }

  HINTERNET OpenSession() {
    const Text& proxy = In(options_.proxy);
    if (proxy.empty()) {
      return WinHttp().WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0);
    }
    const std::u16string proxyName = Wide(ProxyList(proxy, secure_));
    return WinHttp().WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyName.c_str(),
                                 WINHTTP_NO_PROXY_BYPASS, 0);
  }

  // Set only when user and password are both non-empty; otherwise nothing is set and the step
  // succeeds.
  bool SetCredentials(std::uint32_t target, const Text& user, const Text& password) {
    if (user.empty() || password.empty()) {
      return true;
    }
    return WinHttp().WinHttpSetCredentials(handles_.request, target, WINHTTP_AUTH_SCHEME_BASIC,
                                           Wide(user).c_str(), Wide(password).c_str(), nullptr);
  }

  bool DisableFeature(std::uint32_t feature) {
    const std::uint32_t value = feature;
    return WinHttp().WinHttpSetOption(handles_.request, WINHTTP_OPTION_DISABLE_FEATURE, &value,
                                      sizeof value);
  }

  // The exit's first two steps; the handles are closed and the call's own values freed when the
  // call is destroyed, right after it returns its result.
  void Exit(std::optional<FetchFailure> failure) {
    if (failure) {
      out_.statusOut = FailureText(*failure);
    }
    const int processing = failure ? ExitProcessingCount(*failure) : kExitProcessingAfterResponse;
    for (int i = 0; i < processing; ++i) {
      ProcessPendingMessages();
    }
  }

  const Text& url_;
  const HttpFetchOptions& options_;
  // Where outputs the caller did not give are written.
  Text cookiesOut_, rawHeadersOut_, locationOut_, statusOut_;
  ResponseOutputs out_;

  // Declared before the handles, so that when the call ends the handles are closed first and
  // the call's own objects freed after them.
  FetchObjects objects_;
  CallHandles<CloseWinHttpHandle> handles_;

  URL_COMPONENTS components_{};
  std::u16string wideUrl_;
  Text host_;
  std::u16string path_;
  std::uint16_t port_ = 0;
  bool secure_ = false;
};

}  // namespace

Text HttpFetch(const Text& url, const HttpFetchOptions& options) {
  FetchCall call(url, options);
  return call.Run();
}

}  // namespace zandrel
