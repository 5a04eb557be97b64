// The A B A B … timing loop shared by the side-by-side benchmarks.
#include "bench/support/interleaved.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zandrel::bench {
namespace {

// Times two sides in alternation and prints their spreads and ratios. CompareInterleaved collects
// one SecondsPerRun average per side and round, then reduces each list with SpreadOf. A run that
// gives an unexpected size ends the program with status 1, so no figure rests on incomplete work.
// `repeat` must be at least 1 because it divides, and `rounds` because SpreadOf needs a value.
double SecondsPerRun(const Side& side, int repeat) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeat; ++i) {
    const std::size_t got = side.run();
    if (got != side.expected) {
      std::fprintf(stderr, "%s gave %zu, not %zu: no figure\n", side.name.c_str(), got,
                   side.expected);
      std::exit(1);
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / repeat;
}

void PrintSide(const std::string& name, const Spread& spread) {
  std::printf("  %-44s min %9.3f ms  median %9.3f ms  max %9.3f ms\n", name.c_str(),
              spread.min * 1e3, spread.median * 1e3, spread.max * 1e3);
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count averages the middle two: 1, 2, 4, 9 give 3, while 1, 2, 9 give 2.
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

double CompareInterleaved(const std::string& figure, const Side& ours, const Side& anchor,
                          int rounds, int repeat, double goal) {
  // The warm-up times are dropped, but the size check already applies.
  SecondsPerRun(ours, 1);
  SecondsPerRun(anchor, 1);
  std::vector<double> oursTimes;
  std::vector<double> anchorTimes;
  // Who goes first alternates, so that neither side always finds the caches as the other left
  // them.
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      oursTimes.push_back(SecondsPerRun(ours, repeat));
      anchorTimes.push_back(SecondsPerRun(anchor, repeat));
    } else {
      anchorTimes.push_back(SecondsPerRun(anchor, repeat));
      oursTimes.push_back(SecondsPerRun(ours, repeat));
    }
  }
  const Spread a = SpreadOf(oursTimes);
  const Spread b = SpreadOf(anchorTimes);
  std::printf("%s\n  (%d interleaved rounds of %d runs each side)\n", figure.c_str(), rounds,
              repeat);
  PrintSide(ours.name, a);
  PrintSide(anchor.name, b);
  // Below 1 means `ours` is faster: 3 ms against 4 ms gives 0.75.
  const double ratio = a.median / b.median;
  std::printf("  ratio %.2fx (medians), %.2fx (minima); goal <= %.2fx\n\n", ratio, a.min / b.min,
              goal);
  std::fflush(stdout);
  return ratio;
}

}  // namespace zandrel::bench
