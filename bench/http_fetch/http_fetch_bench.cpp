// HttpFetch of a 64 MiB body and of a 1 KiB page beside plain libcurl fetching the same from
// the same loopback server, and the heap that the large fetch needs at its peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/heap_peak.h"
#include "bench/support/plain_curl.h"
#include "tests/support/loopback_server.h"
#include "web/http_fetch.h"

namespace zandrel {
namespace {

using namespace test_support;

// Times HttpFetch and plain libcurl under equal conditions. One server, started on first use and
// kept until exit, answers both. One measuring loop takes the fetcher as a function pointer,
// checks the byte count on every pass and keeps the highest heap peak seen.
constexpr std::size_t kLargeBody = 64u << 20;
constexpr std::size_t kChunk = 1u << 20;
constexpr std::size_t kSmallBody = 1024;

Script Answer(const ReceivedRequest& request) {
  if (request.target == "/large") {
    // Repeating the 1 MiB chunk 64 times fills the promised length exactly; a chunk size that does
    // not divide the body would send fewer bytes than Content-Length states.
    return {Send(ResponseHead(200, "OK", {"Content-Length: " + std::to_string(kLargeBody)})),
            Repeat(std::string(kChunk, 'x'), kLargeBody / kChunk)};
  }
  return Respond(200, std::string(kSmallBody, 's'), {"Connection: close"});
}

LoopbackServer& Server() {
  static LoopbackServer server(&Answer);
  return server;
}

std::size_t Fetched(const std::string& url) {
  Bytes body;
  HttpFetch(Text(url), {.bodyOut = &body});
  return body.size();
}

void Run(benchmark::State& state, std::size_t (*fetch)(const std::string&), const char* path,
         std::size_t expected) {
  const std::string url = Server().Url(path);
  long long worstPeak = 0;
  for (auto _ : state) {
    // Made anew on each pass, before the fetch, so that the peaks compared are those of single
    // fetches.
    const bench::HeapPeak peak;
    if (fetch(url) != expected) {
      state.SkipWithError("short body");
      return;
    }
    worstPeak = std::max(worstPeak, peak.Bytes());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expected));
  // A ratio, so that the two body sizes compare: a peak of 128 MiB for the 64 MiB body reads 2.0.
  state.counters["peak_heap_per_body_byte"] =
      static_cast<double>(worstPeak) / static_cast<double>(expected);
}

void BM_HttpFetchLarge(benchmark::State& state) {
  Run(state, &Fetched, "/large", kLargeBody);
}
void BM_CurlLarge(benchmark::State& state) {
  Run(state, &bench::PlainCurlDownload, "/large", kLargeBody);
}
void BM_HttpFetchSmall(benchmark::State& state) {
  Run(state, &Fetched, "/small", kSmallBody);
}
void BM_CurlSmall(benchmark::State& state) {
  Run(state, &bench::PlainCurlDownload, "/small", kSmallBody);
}

// Fixed counts replace the library's own choice and are equal within each pair: 8 large fetches
// move 512 MiB.
BENCHMARK(BM_CurlLarge)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_HttpFetchLarge)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_CurlSmall)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_HttpFetchSmall)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
