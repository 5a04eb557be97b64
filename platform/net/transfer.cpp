// The phased transfer: one easy handle in its own multi handle, run by the phase that needs it.
// The body is held in a bounded buffer; libcurl is paused while the reader is behind.
#include "platform/net/transfer.h"

#include <algorithm>

#include "platform/net/cookie_store.h"
#include "platform/net/host_map.h"
#include "platform/net/request_headers.h"
#include "platform/net/trust_store.h"

namespace zandrel::net {
namespace {

constexpr Milliseconds kLongestPoll{1000};

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

// The status code of "HTTP/1.1 200 OK"; 0 when the line is not a status line.
int StatusOf(std::string_view head) {
  if (head.substr(0, 5) != "HTTP/") {
    return 0;
  }
  std::size_t space = head.find(' ');
  if (space == std::string_view::npos || head.size() < space + 4) {
    return 0;
  }
  int status = 0;
  for (char digit : head.substr(space + 1, 3)) {
    if (digit < '0' || digit > '9') {
      return 0;
    }
    status = status * 10 + (digit - '0');
  }
  return status;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The value of the head's first Location header, "" when there is none.
std::string LocationOf(std::string_view head) {
  std::size_t at = head.find("\r\n");
  while (at != std::string_view::npos && at + 2 < head.size()) {
    std::size_t start = at + 2;
    std::size_t end = head.find("\r\n", start);
    std::string_view line = head.substr(start, end - start);
    if (SameHeaderName(HeaderName(line), "Location")) {
      std::string_view value = line.substr(line.find(':') + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
      }
      return std::string(value);
    }
    at = end;
  }
  return "";
}

// Headers that belong to the first origin only: they do not follow a redirect elsewhere.
bool BelongsToOrigin(const std::string& line) {
  std::string_view name = HeaderName(line);
  return SameHeaderName(name, "Authorization") || SameHeaderName(name, "Cookie") ||
         SameHeaderName(name, "Host");
}

}  // namespace

Transfer::Transfer(TransferRequest request)
    : request_(std::move(request)),
      url_(request_.url),
      method_(request_.method),
      body_(request_.body),
      easy_(NewEasyHandle()),
      multi_(NewMultiHandle()),
      connectTo_(HostMappings()) {
  CURL* easy = easy_.get();
  Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, hop by hop, so that each hop's scheme can be judged.
  Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  Curl().easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  Curl().easy_setopt(easy, CURLOPT_NOPROXY, "");
  Curl().easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  Curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
  Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  Curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
  Curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  Curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  Curl().easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::OnConnected);
  Curl().easy_setopt(easy, CURLOPT_PREREQDATA, this);
  // libcurl's connect time-out covers the name lookup as well.
  Curl().easy_setopt(
      easy, CURLOPT_CONNECTTIMEOUT_MS,
      static_cast<long>((request_.timeouts.resolve + request_.timeouts.connect).count()));
  Curl().easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo_.get());
  ApplyTrustStore(easy);
  switch (request_.cookies) {
    case CookieMode::kNone:
      break;
    case CookieMode::kPrivate:
      UsePrivateCookies(easy);
      break;
    case CookieMode::kProcessStore:
      JoinProcessCookieStore(easy);
      break;
  }
  if (!request_.proxyCredentials.user.empty()) {
    Curl().easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    Curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, request_.proxyCredentials.user.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, request_.proxyCredentials.password.c_str());
  }
}

Transfer::~Transfer() {
  if (attached_) {
    Curl().multi_remove_handle(multi_.get(), easy_.get());
  }
  // The easy handle goes first: it may still point at the lists.
  easy_.reset();
  multi_.reset();
}

void Transfer::ConfigureMethodAndBody(const Method& method, const std::string& body) {
  CURL* easy = easy_.get();
  // No CURLOPT_NOBODY for HEAD: it would drop a body the request carries. A HEAD response's
  // body ends with its head instead (WaitForBody).
  if (!body.empty() || method.kind() == Method::Kind::kPost ||
      method.kind() == Method::Kind::kPut) {
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  } else {
    Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.text().c_str());
}

void Transfer::StartHop() {
  CURL* easy = easy_.get();
  Curl().easy_setopt(easy, CURLOPT_URL, url_.c_str());
  const std::string& proxy = SchemeOf(url_) == "https" ? request_.proxy.https : request_.proxy.http;
  std::string proxyUrl = proxy.empty() ? "" : "http://" + proxy;
  Curl().easy_setopt(easy, CURLOPT_PROXY, proxyUrl.c_str());
  ConfigureMethodAndBody(method_, body_);
  std::vector<std::string> lines;
  for (const std::string& line : request_.headers) {
    if (!crossedOrigin_ || !BelongsToOrigin(line)) {
      lines.push_back(line);
    }
  }
  headerList_ = ToCurlHeaders(lines);
  Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_.get());
  bool sendCredentials = !request_.server.user.empty() && !crossedOrigin_;
  Curl().easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  Curl().easy_setopt(easy, CURLOPT_USERNAME,
                     sendCredentials ? request_.server.user.c_str() : nullptr);
  Curl().easy_setopt(easy, CURLOPT_PASSWORD,
                     sendCredentials ? request_.server.password.c_str() : nullptr);

  done_ = false;
  result_ = CURLE_OK;
  connected_ = false;
  uploaded_ = 0;
  downloaded_ = 0;
  headOpen_ = false;
  head_.clear();
  Touch();
  if (Curl().multi_add_handle(multi_.get(), easy) == CURLM_OK) {
    attached_ = true;
  } else {
    done_ = true;
    result_ = CURLE_OUT_OF_MEMORY;
  }
}

// Runs libcurl until `ready`, the end of the transfer, `idle` without progress, or `deadline`.
template <typename Ready>
Transfer::Pumped Transfer::Pump(Ready ready, Milliseconds idle, Clock::time_point deadline) {
  for (;;) {
    if (ready()) {
      return Pumped::kReady;
    }
    if (done_) {
      return Pumped::kDone;
    }
    int running = 0;
    if (Curl().multi_perform(multi_.get(), &running) != CURLM_OK) {
      done_ = true;
      result_ = CURLE_OUT_OF_MEMORY;
    }
    CollectDone();
    if (ready()) {
      return Pumped::kReady;
    }
    if (done_) {
      return Pumped::kDone;
    }
    auto until = std::min(lastProgress_ + idle, deadline);
    auto left = std::chrono::duration_cast<Milliseconds>(until - Clock::now());
    if (left.count() <= 0) {
      return Pumped::kTimedOut;
    }
    int active = 0;
    Curl().multi_poll(multi_.get(), nullptr, 0,
                      static_cast<int>(std::min(left, kLongestPoll).count()), &active);
    // Bytes arriving (or the socket taking more) count as progress, though libcurl reports
    // nothing until a header line is whole.
    if (active > 0) {
      Touch();
    }
  }
}

void Transfer::CollectDone() {
  int left = 0;
  while (CURLMsg* message = Curl().multi_info_read(multi_.get(), &left)) {
    if (message->msg == CURLMSG_DONE) {
      done_ = true;
      result_ = message->data.result;
    }
  }
}

bool Transfer::Fail(Failure failure) {
  phase_ = Phase::kFailed;
  failure_ = failure;
  return false;
}

Failure Transfer::FailureOfResult() const {
  switch (result_) {
    case CURLE_OPERATION_TIMEDOUT:
      return Failure::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return Failure::kNotSent;
    default:
      return Failure::kNoHead;
  }
}

bool Transfer::Send() {
  if (phase_ != Phase::kNew) {
    failure_ = Failure::kOutOfOrder;
    return false;
  }
  // Refused whole, as a server would refuse a malformed request: nothing goes out.
  if (!std::all_of(request_.headers.begin(), request_.headers.end(), IsSendableLine)) {
    return Fail(Failure::kBadHeader);
  }
  StartHop();
  if (!SendHop()) {
    return Fail(Failure::kNotSent);
  }
  phase_ = Phase::kSent;
  return true;
}

// Until the hop's request is out or its response begins. From then on its head is due within the
// receive time-out: header lines or interim heads arriving steadily must not hold the caller for
// ever.
bool Transfer::SendHop() {
  auto responding = [this] { return headOpen_ || finalHeadDone_; };
  const Timeouts& timeouts = request_.timeouts;
  Pumped connecting = Pump([&] { return connected_ || responding(); },
                           timeouts.resolve + timeouts.connect + timeouts.send);
  if (connecting == Pumped::kTimedOut || (connecting == Pumped::kDone && !connected_)) {
    return false;
  }
  auto requestOut = [&] {
    return uploaded_ >= static_cast<curl_off_t>(body_.size()) || responding();
  };
  if (Pump(requestOut, timeouts.send) == Pumped::kTimedOut) {
    return false;
  }
  headDeadline_ = Clock::now() + timeouts.receive;
  return true;
}

bool Transfer::ReceiveHead() {
  if (phase_ != Phase::kSent) {
    failure_ = Failure::kOutOfOrder;
    return false;
  }
  for (;;) {
    Pumped pumped =
        Pump([this] { return finalHeadDone_; }, request_.timeouts.receive, headDeadline_);
    if (pumped == Pumped::kReady) {
      phase_ = Phase::kHead;
      return true;
    }
    if (pumped == Pumped::kTimedOut) {
      return Fail(Failure::kTimedOut);
    }
    if (headFailure_ != Failure::kNone) {
      return Fail(headFailure_);
    }
    if (redirectTo_.empty()) {
      return Fail(FailureOfResult());
    }
    BeginRedirect();
    if (!SendHop()) {
      return Fail(Failure::kNotSent);
    }
  }
}

bool Transfer::BeginRedirect() {
  Curl().multi_remove_handle(multi_.get(), easy_.get());
  attached_ = false;
  int status = StatusOf(head_);
  if (status == 303 ||
      ((status == 301 || status == 302) && method_.kind() == Method::Kind::kPost)) {
    if (method_.kind() != Method::Kind::kHead) {
      method_ = "GET";
    }
    body_.clear();
  }
  if (!SameOrigin(url_, redirectTo_)) {
    crossedOrigin_ = true;
  }
  url_ = redirectTo_;
  redirectTo_.clear();
  ++redirects_;
  // A chain of redirects, each setting cookies, must not pile them up before the next hop.
  if (request_.cookies == CookieMode::kProcessStore) {
    BoundProcessCookieStore();
  }
  StartHop();
  return true;
}

ReadStatus Transfer::WaitForBody(std::size_t* available) {
  *available = 0;
  if (phase_ != Phase::kHead) {
    if (phase_ != Phase::kFailed) {
      failure_ = Failure::kOutOfOrder;
    }
    return ReadStatus::kFailed;
  }
  if (method_.kind() == Method::Kind::kHead) {
    return ReadStatus::kEnd;
  }
  bool waiting = false;  // the time-out counts from the first wait of this call
  for (;;) {
    if (std::size_t held = received_.Held(); held > 0) {
      *available = held;
      return ReadStatus::kData;
    }
    if (done_) {
      if (received_.TooLarge()) {
        failure_ = Failure::kBodyTooLarge;
        return ReadStatus::kFailed;
      }
      if (result_ != CURLE_OK) {
        failure_ = result_ == CURLE_OPERATION_TIMEDOUT ? Failure::kTimedOut : Failure::kBodyBroken;
        return ReadStatus::kFailed;
      }
      return ReadStatus::kEnd;
    }
    if (paused_) {
      paused_ = false;
      Curl().easy_pause(easy_.get(), CURLPAUSE_CONT);
      continue;
    }
    if (lowSpeed_.TooSlow()) {
      Fail(Failure::kBodyTooSlow);
      return ReadStatus::kFailed;
    }
    if (!waiting) {
      Touch();
      waiting = true;
    }
    auto holding = [this] { return received_.Held() > 0; };
    Clock::time_point began = Clock::now();
    Pumped pumped = Pump(holding, request_.timeouts.receive, lowSpeed_.WindowEnd(began));
    Clock::time_point now = Clock::now();
    lowSpeed_.Count(now - began, received_.Total());
    // A wait that stopped only for the window to be judged goes on.
    if (pumped == Pumped::kTimedOut && now >= lastProgress_ + request_.timeouts.receive) {
      Fail(Failure::kTimedOut);
      return ReadStatus::kFailed;
    }
  }
}

ReadStatus Transfer::Read(void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  std::size_t available = 0;
  ReadStatus status = WaitForBody(&available);
  if (status == ReadStatus::kData) {
    *got = received_.Take(buffer, size);
  }
  return status;
}

std::uint64_t Transfer::ExpectedBodySize() const {
  curl_off_t length = -1;
  if (phase_ != Phase::kHead || method_.kind() == Method::Kind::kHead ||
      Curl().easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length <= 0) {
    return 0;
  }
  return std::min(static_cast<std::uint64_t>(length), kMaxBodyBytes);
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeHeaderLine(std::string_view(data, size * count));
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeBody(data, size * count);
}

int Transfer::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                         curl_off_t uploaded) {
  auto* transfer = static_cast<Transfer*>(self);
  if (downloaded != transfer->downloaded_ || uploaded != transfer->uploaded_) {
    transfer->downloaded_ = downloaded;
    transfer->uploaded_ = uploaded;
    transfer->Touch();
  }
  return 0;
}

int Transfer::OnConnected(void* self, char*, char*, int, int) {
  auto* transfer = static_cast<Transfer*>(self);
  transfer->connected_ = true;
  transfer->Touch();
  return CURL_PREREQFUNC_OK;
}

std::size_t Transfer::TakeHeaderLine(std::string_view line) {
  Touch();
  if (finalHeadDone_) {
    return line.size();  // trailers of a chunked body
  }
  std::string_view text = WithoutLineEnd(line);
  if (!headOpen_) {
    if (text.empty()) {
      return line.size();
    }
    headOpen_ = true;
    head_.clear();
  }
  if (head_.size() + text.size() + 2 > kMaxHeadBytes) {
    headFailure_ = Failure::kHeadTooLarge;
    return 0;
  }
  head_.append(text);
  head_.append("\r\n");
  if (text.empty() && !EndOfHead()) {
    return 0;
  }
  return line.size();
}

// False stops this hop: a redirect to follow or to refuse.
bool Transfer::EndOfHead() {
  headOpen_ = false;
  int status = StatusOf(head_);
  if (status >= 100 && status < 200) {
    head_.clear();
    return true;
  }
  std::string location = LocationOf(head_);
  if (request_.redirects.follow && IsRedirect(status) && !location.empty()) {
    std::optional<std::string> target = ResolveLocation(url_, location);
    if (!target || redirects_ >= kMaxRedirects || !HopAllowed(request_.redirects, url_, *target)) {
      headFailure_ = Failure::kRedirectRefused;
    } else {
      redirectTo_ = *target;
    }
    return false;
  }
  finalHead_ = head_;
  finalStatus_ = status;
  finalHeadDone_ = true;
  return true;
}

std::size_t Transfer::TakeBody(const char* data, std::size_t size) {
  if (!finalHeadDone_ || method_.kind() == Method::Kind::kHead) {
    return size;
  }
  if (received_.TooLarge()) {
    return 0;
  }
  if (received_.Full()) {
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  Touch();
  // Past the limit the transfer stops; the reader still gets every byte up to it, then a failure.
  return received_.Append(std::string_view(data, size)) ? size : 0;
}

bool ReadForCaller(Transfer& transfer, void* buffer, std::uint32_t size, std::uint32_t* got) {
  *got = 0;
  if (size == 0) {
    return true;
  }
  std::size_t count = 0;
  ReadStatus status = transfer.Read(buffer, size, &count);
  *got = static_cast<std::uint32_t>(count);
  return status != ReadStatus::kFailed;
}

}  // namespace zandrel::net
