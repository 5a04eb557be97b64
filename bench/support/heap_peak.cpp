// The global operator new and delete, counting what is held and its highest point.
#include "bench/support/heap_peak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> held{0};
std::atomic<long long> highest{0};

// fetch_add gives the value before the change, hence the second delta. A failed exchange reloads
// top, so the loop ends once another thread has recorded a peak at least as high.
void Track(long long delta) {
  const long long now = held.fetch_add(delta) + delta;
  long long top = highest.load();
  while (now > top && !highest.compare_exchange_weak(top, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  // Counted by usable size, which delete can ask for again, so both sides move held by the same
  // amount.
  Track(static_cast<long long>(malloc_usable_size(block)));
  return block;
}
void operator delete(void* block) noexcept {
  if (block != nullptr) {
    Track(-static_cast<long long>(malloc_usable_size(block)));
    std::free(block);
  }
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace zandrel::bench {

HeapPeak::HeapPeak() : base_(held.load()) {
  // Restarting the shared peak here is why two measurements cannot overlap.
  highest.store(base_);
}

long long HeapPeak::Bytes() const {
  return highest.load() - base_;
}

}  // namespace zandrel::bench
