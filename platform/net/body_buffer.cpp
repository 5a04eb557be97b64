// The body buffer: appended at the back, read from the front, the read part dropped in bulk.
#include "platform/net/body_buffer.h"

#include <algorithm>
#include <cstring>

namespace zandrel::net {
namespace {

// The storage of the last buffer to go on this thread, emptied, for the next one to start with.
// A page is fetched into a buffer of its size and then into the caller's body; made new for every
// request, the two page-sized buffers were handed back to the system by the heap's trimming and
// faulted in again on the next load, about forty page faults a load. One spare of at most the hold
// limit keeps that memory warm at a bounded cost.
thread_local std::string spare;

}  // namespace

BodyBuffer::BodyBuffer(std::uint64_t totalLimit, std::size_t holdLimit)
    : totalLimit_(totalLimit), holdLimit_(holdLimit) {
  bytes_.swap(spare);
}

BodyBuffer::~BodyBuffer() {
  if (bytes_.capacity() <= holdLimit_ && bytes_.capacity() > spare.capacity()) {
    bytes_.clear();
    spare.swap(bytes_);
  }
}

void BodyBuffer::Expect(std::uint64_t size) {
  if (size <= holdLimit_) {
    bytes_.reserve(static_cast<std::size_t>(size));
  }
}

bool BodyBuffer::Append(std::string_view data) {
  if (tooLarge_) {
    return false;
  }
  // The read part goes when it is all there is or as large as the hold: held bytes move seldom.
  if (readAt_ == bytes_.size()) {
    bytes_.clear();
    readAt_ = 0;
  } else if (readAt_ >= holdLimit_) {
    bytes_.erase(0, readAt_);
    readAt_ = 0;
  }
  std::uint64_t room = totalLimit_ - total_;
  if (data.size() > room) {
    data = data.substr(0, static_cast<std::size_t>(room));
    tooLarge_ = true;
  }
  bytes_.append(data);
  total_ += data.size();
  return !tooLarge_;
}

std::size_t BodyBuffer::Take(void* out, std::size_t size) {
  std::size_t count = std::min(size, Held());
  std::memcpy(out, bytes_.data() + readAt_, count);
  readAt_ += count;
  return count;
}

}  // namespace zandrel::net
