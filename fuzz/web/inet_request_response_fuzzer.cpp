// Any bytes as the raw response to InetRequest, sent by a loopback server that then closes:
// nothing crashes, every call ends, the outputs hold what the call says they hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/text.h"
#include "tests/support/loopback_server.h"
#include "web/inet_request.h"

namespace {

// The layer keeps no header block longer than this, with its NUL.
constexpr int kRawHeaderSpace = 5000;

void Check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel;
  namespace ts = test_support;
  const std::string response(reinterpret_cast<const char*>(data), size);
  Bytes body;
  Text rawHeaders, cookies;
  // The jar keeps the layer's process-wide cookie store out of it, so nothing piles up over a
  // run; redirects stay off, so a fuzzed Location leads nowhere.
  Text jar = "old=1; keep=2";
  {
    ts::LoopbackServer server(ts::Script{ts::Send(response), ts::Close()});
    body = InetRequest(Text(server.Url("/cover.jpg")), {.cookieJar = &jar,
                                                        .cookiesOut = &cookies,
                                                        .rawHeadersOut = &rawHeaders,
                                                        .noRedirect = true});
  }
  // Everything came through this response, so nothing can be longer than it.
  Check(body.size() <= size);
  Check(Length(rawHeaders) < kRawHeaderSpace);
  // Every spelling of the cookie header's name has been rewritten to the one form.
  Check(Replace(rawHeaders, "Set-Cookie", "Set-Cookie", 1, -1, Case::kInsensitive) == rawHeaders);
  Check(!rawHeaders.empty() || cookies.empty());
  return 0;
}
