// How MergeCookies grows with the size of the jar: n old items merged with n fresh ones.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "web/cookie_jar.h"

namespace zandrel {
namespace {

// n items "name=value" joined by "; ", names from `first` on. Every tenth fresh item deletes
// its cookie, and the fresh names overlap half of the old ones, so every branch of the merge
// is taken.
Text CookieText(int first, int n, bool withDeletions) {
  std::string text;
  for (int i = first; i < first + n; ++i) {
    if (!text.empty()) {
      text += "; ";
    }
    const std::string name = "cookie" + std::to_string(i);
    text +=
        (withDeletions && i % 10 == 0) ? name + "=deleted" : name + "=value" + std::to_string(i);
  }
  return Text(std::move(text));
}

void BM_MergeCookies(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Text oldJar = CookieText(0, n, false);
  const Text received = CookieText(n / 2, n, true);
  for (auto _ : state) {
    state.PauseTiming();
    Text jar = oldJar;
    Text fresh = received;
    state.ResumeTiming();
    benchmark::DoNotOptimize(MergeCookies(jar, fresh));
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_MergeCookies)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
