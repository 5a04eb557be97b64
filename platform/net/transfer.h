// One HTTP/1.1 request over libcurl, driven in the phases the two client layers expose: send,
// receive the head, read the body. Synchronous: each phase runs libcurl until it is done.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/body_buffer.h"
#include "platform/net/curl_handles.h"
#include "platform/net/low_speed.h"
#include "platform/net/method.h"
#include "platform/net/redirect.h"

namespace zandrel::net {

// Past this many body bytes a read fails: an endless or enormous body must not exhaust memory.
inline constexpr std::uint64_t kMaxBodyBytes = std::uint64_t{256} << 20;
// A response head (status line and header lines) longer than this fails the receive.
inline constexpr std::size_t kMaxHeadBytes = 256 << 10;
// At most this much body is held between the network and the reader.
inline constexpr std::size_t kBodyBufferBytes = 256 << 10;

using Milliseconds = std::chrono::milliseconds;

// Each bounds one operation: the name lookup, the connection to each address tried, the sending
// of the request, and the receiving. `receive` bounds the whole wait for each hop's response head
// (interim 1xx heads included) from the moment that hop's request is out, and then the wait for
// each piece of the body.
struct Timeouts {
  Milliseconds resolve{30000};
  Milliseconds connect{30000};
  Milliseconds send{30000};
  Milliseconds receive{30000};
};

struct Credentials {
  std::string user;  // empty: none
  std::string password;
};

// Which proxy, if any, serves each scheme: "host:port", empty for a direct connection.
struct ProxyRoute {
  std::string http;
  std::string https;
};

enum class CookieMode {
  kNone,          // neither sent nor kept
  kPrivate,       // kept across this request's redirects only
  kProcessStore,  // the process's store (platform/net/cookie_store.h)
};

struct TransferRequest {
  std::string url;                   // absolute http or https address
  Method method = "GET";             // any verb (platform/net/method.h)
  std::vector<std::string> headers;  // "Name: value" lines (platform/net/request_headers.h)
  std::string body;                  // sent with every method when not empty
  ProxyRoute proxy;
  Credentials server;  // Basic
  Credentials proxyCredentials;
  Timeouts timeouts;
  RedirectRules redirects;
  CookieMode cookies = CookieMode::kNone;
};

// Why a phase failed, for diagnostics and tests; the layers only say that it did.
enum class Failure {
  kNone,
  kNotSent,          // name not resolved, connection refused, TLS refused, nothing sent in time
  kBadHeader,        // a header line holds a CR, LF or NUL: nothing is sent
  kNoHead,           // closed or broken before the final head was complete
  kTimedOut,         // no final head within the receive time-out, or no body data for it
  kHeadTooLarge,     // past kMaxHeadBytes, or past libcurl's own header limits
  kRedirectRefused,  // a redirect to another scheme, a downgrade, or past kMaxRedirects
  kBodyBroken,       // the body broke off (reset, bad chunk, short of Content-Length)
  kBodyTooSlow,      // the body arrived below the low speed (platform/net/low_speed.h)
  kBodyTooLarge,     // past kMaxBodyBytes
  kOutOfOrder,       // a phase called before the one it follows
};

enum class ReadStatus { kData, kEnd, kFailed };

class Transfer {
 public:
  explicit Transfer(TransferRequest request);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Until the request is out (connected, TLS done, head and body written) or the response
  // begins. A failure to connect, resolve or agree on TLS fails here, and so does a header line
  // that cannot go out as one (IsSendableLine).
  bool Send();
  // Until the head of the final response is complete, following redirects as the rules say.
  // Each hop's head must be whole within the receive time-out of its request going out, however
  // steadily a server trickles header lines or interim heads.
  bool ReceiveHead();
  // Waits until body bytes are held or the body ends: kData with *available > 0, kEnd, or
  // kFailed once what arrived has all been read. Fails when no piece comes within the receive
  // time-out, or when the body comes far slower than any honest server sends (LowSpeedCheck).
  ReadStatus WaitForBody(std::size_t* available);
  // Up to `size` bytes of the body into `buffer`, waiting for them when none are held.
  ReadStatus Read(void* buffer, std::size_t size, std::size_t* got);
  // The body length the final head announces, at most kMaxBodyBytes; 0 when it names none. A
  // hint for sizing a buffer once, never a promise of what arrives.
  std::uint64_t ExpectedBodySize() const;

  // The final response's head: status line first, one CR LF line each, an empty line last; ""
  // until it has come.
  const std::string& RawHead() const;
  Failure failure() const { return failure_; }

 private:
  enum class Phase { kNew, kSent, kHead, kFailed };
  enum class Pumped { kReady, kDone, kTimedOut };
  using Clock = std::chrono::steady_clock;

  // Where a hop stands, in the order a hop goes. A hop ends in its final head, whose body follows,
  // or in a redirect to follow, or in one of the two refusals.
  enum class Stage {
    kConnecting,
    kAwaitingHead,  // connected: the request going out, then a head awaited (after an interim one)
    kInHead,        // a head's lines arriving
    kFinal,         // the final head is whole
    kRedirect,      // to `redirectTo`
    kHeadTooLarge,
    kRedirectRefused,
  };

  // One request of the redirect chain and what came back for it. Each hop starts from a new one,
  // made from what it sends alone: every other member starts as written here, so that nothing
  // of the hop before it is left over.
  struct Hop {
    // What it sends: the first hop what was asked, each later one what its redirect leads to.
    std::string url;
    Method method;
    std::string body;
    int redirects = 0;           // hops before this one
    bool crossedOrigin = false;  // an earlier hop left the first origin: its credentials stay there
    StringList headers{};        // libcurl's list of the request's lines, pointed at while it runs

    // How libcurl runs it.
    bool attached = false;  // to the multi handle
    Stage stage = Stage::kConnecting;
    std::optional<CURLcode> result{};  // once libcurl has finished with it
    bool paused = false;               // while the body buffer is full
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    Clock::time_point lastProgress{};  // from the hop's start on
    Clock::time_point headDue{};       // from its request's being out on

    // What came back.
    std::string head{};  // the head being received, then the final one
    int status = 0;      // of the last whole head
    std::string redirectTo{};
  };

  void StartHop();
  void ConfigureMethodAndBody(const Method& method, const std::string& body);
  bool SendHop();
  void FollowRedirect();
  template <typename Ready>
  Pumped Pump(Ready ready, Milliseconds idle,
              Clock::time_point deadline = Clock::time_point::max());
  void CollectDone();
  bool Fail(Failure failure);
  void Touch() { hop_.lastProgress = Clock::now(); }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                        curl_off_t uploaded);
  static int OnConnected(void* self, char*, char*, int, int);
  std::size_t TakeHeaderLine(std::string_view line);
  std::size_t TakeBody(const char* data, std::size_t size);
  // The final head's Content-Length, at most kMaxBodyBytes; 0 when it names none.
  std::uint64_t AnnouncedBodySize() const;
  bool EndOfHead();

  TransferRequest request_;
  EasyHandle easy_;
  MultiHandle multi_;
  StringList connectTo_;
  Hop hop_;
  Phase phase_ = Phase::kNew;
  Failure failure_ = Failure::kNone;
  BodyBuffer responseBody_{kMaxBodyBytes, kBodyBufferBytes};  // the final hop's, for the reader
  LowSpeedCheck lowSpeed_;
};

// The layers' read call: up to `size` bytes into `buffer`, *got 0 at the end of the body; false,
// with *got 0, once the body has failed.
bool ReadForCaller(Transfer& transfer, void* buffer, std::uint32_t size, std::uint32_t* got);

}  // namespace zandrel::net
