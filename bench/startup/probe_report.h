// The report a start-up probe writes through its standard output to the benchmark.
#pragma once

#include <cstdint>

namespace zandrel::bench {

struct ProbeReport {
  std::int64_t paintedNs = -1;  // CLOCK_MONOTONIC when the first paint was done
  long idleKib = -1;            // VmRSS after the idle wait
};

}  // namespace zandrel::bench
