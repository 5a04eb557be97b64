// How much heap a piece of work needs at its highest point, for benchmarks. A program gets it by
// linking zandrel_bench_heap_peak, which replaces the global operator new.
#pragma once

namespace zandrel::bench {

// A measurement from its construction on: Bytes() is how far the heap held through operator new
// has risen above what it held then, at its highest point. One at a time. What libraries take
// with malloc (libcurl's own buffers) is not counted.
class HeapPeak {
 public:
  HeapPeak();
  long long Bytes() const;

 private:
  long long base_;
};

}  // namespace zandrel::bench
