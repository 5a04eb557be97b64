// A 64 MB body through the WinHTTP layer's read loop against plain libcurl fetching the same
// from the same loopback server, with the peak memory of one fetch of each (in a child process).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench/support/plain_curl.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/loopback_server.h"

namespace zandrel {
namespace {

namespace ts = test_support;

constexpr std::size_t kChunk = 64 << 10;
constexpr std::size_t kChunks = 1024;  // 64 MiB in all
constexpr std::size_t kBodyBytes = kChunk * kChunks;

ts::LoopbackServer& Server() {
  static ts::LoopbackServer server(ts::Script{
      ts::Send(ts::ResponseHead(200, "OK", {"Content-Length: " + std::to_string(kBodyBytes)})),
      ts::Repeat(std::string(kChunk, 'x'), kChunks)});
  return server;
}

// As the program reads a body: ask what is available, read exactly that, append.
std::size_t FetchThroughLayer(std::uint16_t port) {
  const WinHttpApi& api = WinHttp();
  HINTERNET session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = api.WinHttpConnect(session, u"127.0.0.1", port, 0);
  HINTERNET request =
      api.WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0);
  std::string body;
  if (api.WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0) &&
      api.WinHttpReceiveResponse(request, nullptr)) {
    std::uint32_t available = 0;
    std::string chunk;
    while (api.WinHttpQueryDataAvailable(request, &available) && available > 0) {
      chunk.assign(available, '\0');
      std::uint32_t read = 0;
      if (!api.WinHttpReadData(request, chunk.data(), available, &read)) {
        break;
      }
      body.append(chunk, 0, read);
    }
  }
  api.WinHttpCloseHandle(request);
  api.WinHttpCloseHandle(connection);
  api.WinHttpCloseHandle(session);
  return body.size();
}

std::size_t FetchWithLibcurl(std::uint16_t port) {
  return bench::PlainCurlDownload("http://127.0.0.1:" + std::to_string(port) + "/");
}

// How far one fetch raises the peak resident size of a fresh child process, in MiB: the body
// itself (64 MiB) and whatever the fetch holds besides.
double PeakGrowthMiBOfOneFetch(std::size_t (*fetch)(std::uint16_t), std::uint16_t port) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const std::size_t fetched = fetch(port);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    long growthKiB = fetched == kBodyBytes ? after.ru_maxrss - before.ru_maxrss : -1;
    _exit(write(pipeFds[1], &growthKiB, sizeof growthKiB) == sizeof growthKiB ? 0 : 1);
  }
  close(pipeFds[1]);
  long growthKiB = -1;
  if (read(pipeFds[0], &growthKiB, sizeof growthKiB) != sizeof growthKiB) {
    growthKiB = -1;
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<double>(growthKiB) / 1024.0;  // ru_maxrss counts KiB
}

void Measure(benchmark::State& state, std::size_t (*fetch)(std::uint16_t)) {
  std::uint16_t port = Server().Port();
  for (auto _ : state) {
    if (fetch(port) != kBodyBytes) {
      state.SkipWithError("short body");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBodyBytes));
  state.counters["peak_growth_MiB"] = PeakGrowthMiBOfOneFetch(fetch, port);
}

void BM_WinHttpLayer64MB(benchmark::State& state) {
  Measure(state, FetchThroughLayer);
}
void BM_PlainLibcurl64MB(benchmark::State& state) {
  Measure(state, FetchWithLibcurl);
}

BENCHMARK(BM_WinHttpLayer64MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLibcurl64MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
