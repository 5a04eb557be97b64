// A 64 MiB body through the WinHTTP layer's read loop (without HttpFetch above it) beside plain
// libcurl fetching the same from the same fast loopback server, turn about in one run.
#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/support/fast_server.h"
#include "bench/support/interleaved.h"
#include "bench/support/plain_curl.h"
#include "platform/winhttp/winhttp.h"

namespace zandrel {
namespace {

constexpr std::size_t kBodyBytes = 64u << 20;

// As the program reads a body: sized once from the announced length, then ask what is available
// and read exactly that onto the end of the body.
std::size_t FetchThroughLayer(std::uint16_t port) {
  const WinHttpApi& api = WinHttp();
  HINTERNET session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = api.WinHttpConnect(session, u"127.0.0.1", port, 0);
  HINTERNET request =
      api.WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0);
  std::string body;
  if (api.WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0) &&
      api.WinHttpReceiveResponse(request, nullptr)) {
    body.reserve(static_cast<std::size_t>(WinHttpBodySizeHint(request)));
    std::uint32_t available = 0;
    while (api.WinHttpQueryDataAvailable(request, &available) && available > 0) {
      const std::size_t before = body.size();
      body.resize(before + available);
      std::uint32_t read = 0;
      const bool ok = api.WinHttpReadData(request, body.data() + before, available, &read);
      body.resize(before + (ok ? std::min(read, available) : 0));
      if (!ok) {
        break;
      }
    }
  }
  api.WinHttpCloseHandle(request);
  api.WinHttpCloseHandle(connection);
  api.WinHttpCloseHandle(session);
  return body.size();
}

}  // namespace
}  // namespace zandrel

int main() {
  using namespace zandrel;
  bench::FastServer server;
  server.Serve("/", std::string(kBodyBytes, 'x'));
  server.Start();
  bench::PrintPlainCurlRate(server, "/", kBodyBytes);
  std::printf("\n");
  const std::uint16_t port = server.Port();
  const std::string url = server.Url("/");
  bench::CompareInterleaved(
      "A 64 MiB body through the WinHTTP layer's read loop vs plain libcurl",
      {"WinHTTP layer: query, read onto the body", [&] { return FetchThroughLayer(port); },
       kBodyBytes},
      {"plain libcurl", [&] { return bench::PlainCurlDownload(url); }, kBodyBytes}, 11, 1, 1.2);
  return 0;
}
