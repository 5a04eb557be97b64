// InetRequest of a 1 MiB and a 64 MiB image beside plain libcurl downloading the same from the
// same loopback server in the same run, and the heap each download needs at its peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bench/support/heap_peak.h"
#include "bench/support/plain_curl.h"
#include "tests/support/loopback_server.h"
#include "web/inet_request.h"

namespace zandrel {
namespace {

namespace ts = test_support;

constexpr std::size_t kPiece = 64u << 10;

// "/<n>" answers with an image of n MiB, sent in pieces so the server never holds it whole.
ts::Script Image(const ts::ReceivedRequest& request) {
  const std::size_t mebibytes = std::strtoul(request.target.c_str() + 1, nullptr, 10);
  const std::size_t size = mebibytes << 20;
  return {ts::Send(ts::ResponseHead(
              200, "OK", {"Content-Type: image/jpeg", "Content-Length: " + std::to_string(size)})),
          ts::Repeat(std::string(kPiece, '\xA5'), size / kPiece)};
}

ts::LoopbackServer& Server() {
  static ts::LoopbackServer server(&Image);
  return server;
}

std::size_t Downloaded(const std::string& url) {
  return InetRequest(Text(url)).size();
}

void Download(benchmark::State& state, std::size_t (*download)(const std::string&)) {
  const auto mebibytes = static_cast<std::size_t>(state.range(0));
  const std::string url = Server().Url("/" + std::to_string(mebibytes));
  long long worstPeak = 0;
  for (auto _ : state) {
    const bench::HeapPeak peak;
    if (download(url) != mebibytes << 20) {
      state.SkipWithError("short image");
      return;
    }
    worstPeak = std::max(worstPeak, peak.Bytes());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (mebibytes << 20)));
  state.counters["peak_heap_MiB"] = static_cast<double>(worstPeak) / (1 << 20);
}

void BM_Curl(benchmark::State& state) {
  Download(state, &bench::PlainCurlDownload);
}
void BM_InetRequest(benchmark::State& state) {
  Download(state, &Downloaded);
}

BENCHMARK(BM_Curl)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_InetRequest)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Curl)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_InetRequest)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
