// The body bytes held between the network and the reader, bounded from the moment they are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zandrel::net {

// Born with both of its limits, as curl's dynbuf is: at most `totalLimit` bytes taken in all, at
// most about `holdLimit` held unread at once. An append past the total limit keeps what fits and
// is refused, and so is every append after it: the reader still gets each byte up to the limit,
// then learns that the body was too large. Its storage, when no larger than the hold limit, goes
// on to the next buffer made on the same thread.
class BodyBuffer {
 public:
  BodyBuffer(std::uint64_t totalLimit, std::size_t holdLimit);
  ~BodyBuffer();
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;

  // Room for a whole body of `size` bytes, made before the first append so that a page is not
  // grown in steps. A body larger than the hold limit is left to grow as it is held: reserved at
  // the limit, the buffer must grow again for the append that passes it, and a large body's
  // read loop measured slower so.
  void Expect(std::uint64_t size);
  // All of `data`, true; or what the total limit leaves of it, false.
  bool Append(std::string_view data);
  // Up to `size` of the held bytes into `out`, oldest first; how many.
  std::size_t Take(void* out, std::size_t size);

  std::size_t Held() const { return bytes_.size() - readAt_; }
  // Whether the writer must wait for the reader before appending more.
  bool Full() const { return Held() >= holdLimit_; }
  std::uint64_t Total() const { return total_; }  // taken in all, read or not
  bool TooLarge() const { return tooLarge_; }

 private:
  std::uint64_t totalLimit_;
  std::size_t holdLimit_;
  std::string bytes_;  // held from readAt_ on
  std::size_t readAt_ = 0;
  std::uint64_t total_ = 0;
  bool tooLarge_ = false;
};

}  // namespace zandrel::net
