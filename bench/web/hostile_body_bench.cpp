// HttpFetch and InetRequest against a 200 MB body and an endless one (which the layers stop at
// their body limit): the time of each, and the peak resident memory of one fetch, measured in a
// forked child per case so that no case inherits another's high-water mark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "bench/support/forked_child.h"
#include "tests/support/loopback_server.h"
#include "web/http_fetch.h"
#include "web/inet_request.h"

namespace zandrel {
namespace {

namespace ts = test_support;

constexpr std::uint64_t kLargeBody = 200'000'000;
constexpr std::uint64_t kBodyLimit = std::uint64_t{256} << 20;
constexpr std::size_t kChunk = 8000;

ts::Script Answer(const ts::ReceivedRequest& request) {
  const std::string chunk(kChunk, 'x');
  if (request.target == "/large") {
    return {
        ts::Send(ts::ResponseHead(200, "OK", {"Content-Length: " + std::to_string(kLargeBody)})),
        ts::Repeat(chunk, kLargeBody / kChunk)};
  }
  return {ts::Send(ts::ResponseHead(200, "OK", {"Connection: close"})), ts::Endless(chunk)};
}

ts::LoopbackServer& Server() {
  static ts::LoopbackServer server(&Answer);
  return server;
}

std::uint64_t ByHttpFetch(const std::string& url) {
  Bytes body;
  HttpFetch(Text(url), {.bodyOut = &body});
  return body.size();
}

std::uint64_t ByInetRequest(const std::string& url) {
  return InetRequest(Text(url)).size();
}

using Fetcher = std::uint64_t (*)(const std::string&);

// What one fetch did to a fresh child's resident memory, in KiB (ru_maxrss's unit). The child
// starts with the parent's pages, so the growth is what the fetch itself needed.
struct ChildPeak {
  long peakKiB = -1;
  long growthKiB = -1;
  std::uint64_t bodyBytes = 0;
};

ChildPeak MeasureInChild(Fetcher fetch, const std::string& url) {
  return bench::InForkedChild<ChildPeak>([&] {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    ChildPeak measured;
    measured.bodyBytes = fetch(url);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    measured.peakKiB = after.ru_maxrss;
    measured.growthKiB = after.ru_maxrss - before.ru_maxrss;
    return measured;
  });
}

void Run(benchmark::State& state, Fetcher fetch, const char* path, std::uint64_t expected) {
  const std::string url = Server().Url(path);
  const ChildPeak peak = MeasureInChild(fetch, url);
  if (peak.bodyBytes != expected) {
    state.SkipWithError("the measured fetch did not get the whole body");
    return;
  }
  for (auto _ : state) {
    if (fetch(url) != expected) {
      state.SkipWithError("short body");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expected));
  state.counters["peak_rss_MiB"] = static_cast<double>(peak.peakKiB) / 1024.0;
  state.counters["peak_growth_MiB"] = static_cast<double>(peak.growthKiB) / 1024.0;
  state.counters["growth_per_body_byte"] =
      static_cast<double>(peak.growthKiB) * 1024.0 / static_cast<double>(expected);
}

void BM_HttpFetch200MB(benchmark::State& state) {
  Run(state, &ByHttpFetch, "/large", kLargeBody);
}
void BM_HttpFetchEndless(benchmark::State& state) {
  Run(state, &ByHttpFetch, "/endless", kBodyLimit);
}
void BM_InetRequest200MB(benchmark::State& state) {
  Run(state, &ByInetRequest, "/large", kLargeBody);
}
void BM_InetRequestEndless(benchmark::State& state) {
  Run(state, &ByInetRequest, "/endless", kBodyLimit);
}

BENCHMARK(BM_HttpFetch200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HttpFetchEndless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InetRequest200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InetRequestEndless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
