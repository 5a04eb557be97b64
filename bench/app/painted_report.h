// How a start-up benchmark's child tells its parent when its window was painted and how much it
// holds once idle. Qt only: the minimal window links nothing else.
#pragma once

#include <cstdint>

class QWidget;

namespace zandrel::bench {

// What a child writes to file descriptor 3, once.
struct StartupReport {
  std::int64_t paintedNs = -1;  // CLOCK_MONOTONIC, when the window's first paint was flushed
  long idleKib = -1;            // VmRSS, 200 ms after that with nothing to do
};

// CLOCK_MONOTONIC in nanoseconds, the clock both sides of a report read.
std::int64_t MonotonicNs();

// Watches `window` for its first paint; after it, and after every widget painted with it,
// notes the time, stays idle 200 ms, writes the report and exits the process.
void ReportWhenPainted(QWidget& window);

}  // namespace zandrel::bench
