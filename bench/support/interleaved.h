// Two ways of doing the same work timed in one run, turn about, and their ratio printed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zandrel::bench {

// One way of doing the work: `run` does it once and gives a size that must equal `expected`
// (the bytes it produced), so that a side that silently does less is caught.
struct Side {
  std::string name;
  std::function<std::size_t()> run;
  std::size_t expected;
};

struct Spread {
  double min;
  double median;
  double max;
};

// Runs each side once to warm up, then `rounds` rounds of `ours` `repeat` times and `anchor`
// `repeat` times, the first of the two alternating (A B B A A B ...). Prints the per-run time of
// each side (min / median / max over the rounds), the ratio of the medians and of the minima, and
// the goal; gives the ratio of the medians.
double CompareInterleaved(const std::string& figure, const Side& ours, const Side& anchor,
                          int rounds, int repeat, double goal);

// Min / median / max of `values`, which must not be empty.
Spread SpreadOf(std::vector<double> values);

}  // namespace zandrel::bench
