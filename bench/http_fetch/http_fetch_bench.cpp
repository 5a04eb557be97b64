// HttpFetch of a 64 MiB body and of a 1 KiB page beside plain libcurl fetching the same from
// the same loopback server, and the heap that the large fetch needs at its peak.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "web/http_fetch.h"

namespace {

// Bytes the program holds through operator new, now and at the highest point since the last
// reset. libcurl's own buffers (malloc) are not counted; they are small and fixed.
std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};

void Count(long long delta) {
  const long long now = heapNow.fetch_add(delta) + delta;
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (p != nullptr) {
    Count(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
  }
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace zandrel {
namespace {

using namespace test_support;

constexpr std::size_t kLargeBody = 64u << 20;
constexpr std::size_t kChunk = 1u << 20;
constexpr std::size_t kSmallBody = 1024;

Script Answer(const ReceivedRequest& request) {
  if (request.target == "/large") {
    return {Send(ResponseHead(200, "OK", {"Content-Length: " + std::to_string(kLargeBody)})),
            Repeat(std::string(kChunk, 'x'), kLargeBody / kChunk)};
  }
  return Respond(200, std::string(kSmallBody, 's'), {"Connection: close"});
}

LoopbackServer& Server() {
  static LoopbackServer server(&Answer);
  return server;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::vector<char>*>(body)->insert(static_cast<std::vector<char>*>(body)->end(), data,
                                                data + size * count);
  return size * count;
}

// What a program with libcurl alone does: one easy handle, the body appended to one buffer.
std::size_t PlainCurl(const std::string& url) {
  std::vector<char> body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  return body.size();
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
    const long long base = heapNow.load();
    heapPeak.store(base);
    if (fetch(url) != expected) {
      state.SkipWithError("short body");
      return;
    }
    worstPeak = std::max(worstPeak, heapPeak.load() - base);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expected));
  state.counters["peak_heap_per_body_byte"] =
      static_cast<double>(worstPeak) / static_cast<double>(expected);
}

void BM_HttpFetchLarge(benchmark::State& state) {
  Run(state, &Fetched, "/large", kLargeBody);
}
void BM_CurlLarge(benchmark::State& state) {
  Run(state, &PlainCurl, "/large", kLargeBody);
}
void BM_HttpFetchSmall(benchmark::State& state) {
  Run(state, &Fetched, "/small", kSmallBody);
}
void BM_CurlSmall(benchmark::State& state) {
  Run(state, &PlainCurl, "/small", kSmallBody);
}

BENCHMARK(BM_CurlLarge)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_HttpFetchLarge)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_CurlSmall)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_HttpFetchSmall)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
