// The phased transfer: one easy handle in its own multi handle, run by the phase that needs it
// and set up afresh for each hop of a redirect chain. The final body is held in a bounded buffer;
// libcurl is paused while the reader is behind.
#include "platform/net/transfer.h"

#include <algorithm>

#include "platform/net/cookie_store.h"
#include "platform/net/host_map.h"
#include "platform/net/request_headers.h"
#include "platform/net/trust_store.h"

namespace zandrel::net {
namespace {

// Carries one HTTP exchange through Send, ReceiveHead and Read, in that order, with phase_
// guarding the order. Each step waits in Pump, which runs libcurl on the caller's thread; the
// callbacks run inside it and set the state that the step waits for. When a head redirects,
// EndOfHead stops the hop and ReceiveHead has BeginRedirect start the next one on the same
// handles. TakeBody fills the buffer that Read empties.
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

// 300 and 304 are not listed, so heads with those statuses reach the caller as final ones.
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

// Why a hop that libcurl finished with `result` gave no final head.
Failure HeadFailureOf(CURLcode result) {
  switch (result) {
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

// Headers that belong to the first origin only: they do not follow a redirect elsewhere.
bool BelongsToOrigin(const std::string& line) {
  std::string_view name = HeaderName(line);
  return SameHeaderName(name, "Authorization") || SameHeaderName(name, "Cookie") ||
         SameHeaderName(name, "Host");
}

}  // namespace

Transfer::Transfer(TransferRequest request)
    : request_(std::move(request)),
      easy_(NewEasyHandle()),
      multi_(NewMultiHandle()),
      connectTo_(HostMappings()),
      hop_{.url = request_.url, .method = request_.method, .body = request_.body} {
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
  if (hop_.attached) {
    Curl().multi_remove_handle(multi_.get(), easy_.get());
  }
  // The easy handle goes first: it may still point at the lists.
  easy_.reset();
  multi_.reset();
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

// Sets the easy handle up for the request of hop_, then hands it to libcurl.
void Transfer::StartHop() {
  CURL* easy = easy_.get();
  Curl().easy_setopt(easy, CURLOPT_URL, hop_.url.c_str());
  const std::string& proxy =
      SchemeOf(hop_.url) == "https" ? request_.proxy.https : request_.proxy.http;
  std::string proxyUrl = proxy.empty() ? "" : "http://" + proxy;
  Curl().easy_setopt(easy, CURLOPT_PROXY, proxyUrl.c_str());
  ConfigureMethodAndBody(hop_.method, hop_.body);
  std::vector<std::string> lines;
  for (const std::string& line : request_.headers) {
    if (!hop_.crossedOrigin || !BelongsToOrigin(line)) {
      lines.push_back(line);
    }
  }
  hop_.headers = ToCurlHeaders(lines);
  Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, hop_.headers.get());
  bool sendCredentials = !request_.server.user.empty() && !hop_.crossedOrigin;
  Curl().easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  Curl().easy_setopt(easy, CURLOPT_USERNAME,
                     sendCredentials ? request_.server.user.c_str() : nullptr);
  Curl().easy_setopt(easy, CURLOPT_PASSWORD,
                     sendCredentials ? request_.server.password.c_str() : nullptr);

  Touch();
  if (Curl().multi_add_handle(multi_.get(), easy) == CURLM_OK) {
    hop_.attached = true;
  } else {
    hop_.result = CURLE_OUT_OF_MEMORY;
  }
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

// Until the hop's request is out or its response begins. From then on its head is due within the
// receive time-out: header lines or interim heads arriving steadily must not hold the caller for
// ever.
bool Transfer::SendHop() {
  const Timeouts& timeouts = request_.timeouts;
  auto connected = [this] { return hop_.stage != Stage::kConnecting; };
  if (Pump(connected, timeouts.resolve + timeouts.connect + timeouts.send) != Pumped::kReady) {
    return false;
  }
  auto requestOut = [this] {
    bool responding = hop_.stage > Stage::kAwaitingHead;
    return responding || hop_.uploaded >= static_cast<curl_off_t>(hop_.body.size());
  };
  if (Pump(requestOut, timeouts.send) == Pumped::kTimedOut) {
    return false;
  }
  hop_.headDue = Clock::now() + timeouts.receive;
  return true;
}

bool Transfer::ReceiveHead() {
  if (phase_ != Phase::kSent) {
    failure_ = Failure::kOutOfOrder;
    return false;
  }
  for (;;) {
    Pumped pumped = Pump([this] { return hop_.stage == Stage::kFinal; }, request_.timeouts.receive,
                         hop_.headDue);
    if (pumped == Pumped::kReady) {
      phase_ = Phase::kHead;
      return true;
    }
    if (pumped == Pumped::kTimedOut) {
      return Fail(Failure::kTimedOut);
    }
    switch (hop_.stage) {
      case Stage::kRedirect:
        break;
      case Stage::kHeadTooLarge:
        return Fail(Failure::kHeadTooLarge);
      case Stage::kRedirectRefused:
        return Fail(Failure::kRedirectRefused);
      case Stage::kConnecting:
      case Stage::kAwaitingHead:
      case Stage::kInHead:
      case Stage::kFinal:
        return Fail(HeadFailureOf(*hop_.result));
    }
    FollowRedirect();
    if (!SendHop()) {
      return Fail(Failure::kNotSent);
    }
  }
}

void Transfer::FollowRedirect() {
  Curl().multi_remove_handle(multi_.get(), easy_.get());
  // A 303 makes any method but HEAD a GET, and so does a 301 or 302 a POST; the body stays behind.
  Method::Kind kind = hop_.method.kind();
  bool toGet = hop_.status == 303 ||
               ((hop_.status == 301 || hop_.status == 302) && kind == Method::Kind::kPost);
  hop_ = Hop{
      .url = hop_.redirectTo,
      .method = toGet && kind != Method::Kind::kHead ? Method("GET") : hop_.method,
      .body = toGet ? std::string() : std::move(hop_.body),
      .redirects = hop_.redirects + 1,
      .crossedOrigin = hop_.crossedOrigin || !SameOrigin(hop_.url, hop_.redirectTo),
  };
  // A chain of redirects, each setting cookies, must not pile them up before the next hop.
  if (request_.cookies == CookieMode::kProcessStore) {
    BoundProcessCookieStore();
  }
  StartHop();
}

ReadStatus Transfer::WaitForBody(std::size_t* available) {
  *available = 0;
  if (phase_ != Phase::kHead) {
    if (phase_ != Phase::kFailed) {
      failure_ = Failure::kOutOfOrder;
    }
    return ReadStatus::kFailed;
  }
  if (hop_.method.kind() == Method::Kind::kHead) {
    return ReadStatus::kEnd;
  }
  bool waiting = false;  // the time-out counts from the first wait of this call
  for (;;) {
    if (std::size_t held = responseBody_.Held(); held > 0) {
      *available = held;
      return ReadStatus::kData;
    }
    if (hop_.result) {
      if (responseBody_.TooLarge()) {
        failure_ = Failure::kBodyTooLarge;
        return ReadStatus::kFailed;
      }
      if (*hop_.result != CURLE_OK) {
        failure_ =
            *hop_.result == CURLE_OPERATION_TIMEDOUT ? Failure::kTimedOut : Failure::kBodyBroken;
        return ReadStatus::kFailed;
      }
      return ReadStatus::kEnd;
    }
    if (hop_.paused) {
      hop_.paused = false;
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
    auto holding = [this] { return responseBody_.Held() > 0; };
    Clock::time_point began = Clock::now();
    Pumped pumped = Pump(holding, request_.timeouts.receive, lowSpeed_.WindowEnd(began));
    Clock::time_point now = Clock::now();
    lowSpeed_.Count(now - began, responseBody_.Total());
    // A wait that stopped only for the window to be judged goes on.
    if (pumped == Pumped::kTimedOut && now >= hop_.lastProgress + request_.timeouts.receive) {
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
    *got = responseBody_.Take(buffer, size);
  }
  return status;
}

std::uint64_t Transfer::ExpectedBodySize() const {
  if (phase_ != Phase::kHead || hop_.method.kind() == Method::Kind::kHead) {
    return 0;
  }
  return AnnouncedBodySize();
}

std::uint64_t Transfer::AnnouncedBodySize() const {
  curl_off_t length = -1;
  if (Curl().easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length <= 0) {
    return 0;
  }
  return std::min(static_cast<std::uint64_t>(length), kMaxBodyBytes);
}

const std::string& Transfer::RawHead() const {
  static const std::string kNoHead;
  return hop_.stage == Stage::kFinal ? hop_.head : kNoHead;
}

// Runs libcurl until `ready`, the end of the hop, `idle` without progress, or `deadline`.
template <typename Ready>
Transfer::Pumped Transfer::Pump(Ready ready, Milliseconds idle, Clock::time_point deadline) {
  for (;;) {
    if (ready()) {
      return Pumped::kReady;
    }
    if (hop_.result) {
      return Pumped::kDone;
    }
    int running = 0;
    if (Curl().multi_perform(multi_.get(), &running) != CURLM_OK) {
      hop_.result = CURLE_OUT_OF_MEMORY;
    }
    CollectDone();
    if (ready()) {
      return Pumped::kReady;
    }
    if (hop_.result) {
      return Pumped::kDone;
    }
    auto until = std::min(hop_.lastProgress + idle, deadline);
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
      hop_.result = message->data.result;
    }
  }
}

// Ends the transfer for good, since no phase accepts kFailed. Calls out of order do not come
// through here: they set failure_ but leave phase_ alone, so the right call can still follow.
bool Transfer::Fail(Failure failure) {
  phase_ = Phase::kFailed;
  failure_ = failure;
  return false;
}

// libcurl ends the transfer when a callback returns a count other than the one it was given, and
// that is how the Take methods stop a hop.
std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeHeaderLine(std::string_view(data, size * count));
}

std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  return static_cast<Transfer*>(self)->TakeBody(data, size * count);
}

int Transfer::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                         curl_off_t uploaded) {
  auto* transfer = static_cast<Transfer*>(self);
  Hop& hop = transfer->hop_;
  if (downloaded != hop.downloaded || uploaded != hop.uploaded) {
    hop.downloaded = downloaded;
    hop.uploaded = uploaded;
    transfer->Touch();
  }
  return 0;
}

int Transfer::OnConnected(void* self, char*, char*, int, int) {
  auto* transfer = static_cast<Transfer*>(self);
  // A hop is connected once; a later call (a retry over a new connection) leaves it where it is.
  if (transfer->hop_.stage == Stage::kConnecting) {
    transfer->hop_.stage = Stage::kAwaitingHead;
  }
  transfer->Touch();
  return CURL_PREREQFUNC_OK;
}

std::size_t Transfer::TakeHeaderLine(std::string_view line) {
  Touch();
  if (hop_.stage == Stage::kFinal) {
    return line.size();  // trailers of a chunked body
  }
  std::string_view text = WithoutLineEnd(line);
  if (hop_.stage != Stage::kInHead) {
    if (text.empty()) {
      return line.size();
    }
    hop_.stage = Stage::kInHead;
    hop_.head.clear();
  }
  if (hop_.head.size() + text.size() + 2 > kMaxHeadBytes) {
    hop_.stage = Stage::kHeadTooLarge;
    return 0;
  }
  hop_.head.append(text);
  hop_.head.append("\r\n");
  if (text.empty() && !EndOfHead()) {
    return 0;
  }
  return line.size();
}

// False stops this hop: a redirect to follow or to refuse.
bool Transfer::EndOfHead() {
  hop_.status = StatusOf(hop_.head);
  if (hop_.status >= 100 && hop_.status < 200) {
    hop_.stage = Stage::kAwaitingHead;
    hop_.head.clear();
    return true;
  }
  std::string location = LocationOf(hop_.head);
  if (request_.redirects.follow && IsRedirect(hop_.status) && !location.empty()) {
    std::optional<std::string> target = ResolveLocation(hop_.url, location);
    if (!target || hop_.redirects >= kMaxRedirects ||
        !HopAllowed(request_.redirects, hop_.url, *target)) {
      hop_.stage = Stage::kRedirectRefused;
    } else {
      hop_.stage = Stage::kRedirect;
      hop_.redirectTo = *target;
    }
    return false;
  }
  hop_.stage = Stage::kFinal;
  return true;
}

std::size_t Transfer::TakeBody(const char* data, std::size_t size) {
  if (hop_.stage != Stage::kFinal || hop_.method.kind() == Method::Kind::kHead) {
    return size;
  }
  if (responseBody_.TooLarge()) {
    return 0;
  }
  if (responseBody_.Full()) {
    hop_.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  Touch();
  if (responseBody_.Total() == 0) {
    responseBody_.Expect(AnnouncedBodySize());
  }
  // Past the limit the transfer stops; the reader still gets every byte up to it, then a failure.
  return responseBody_.Append(std::string_view(data, size)) ? size : 0;
}

// A size of 0 succeeds without touching the transfer. For any other size, true with nothing got
// means the end of the body.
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
