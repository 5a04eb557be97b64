// The speed below which a body counts as stalled, so that a server trickling it, however steadily,
// cannot hold the reader for ever.
#pragma once

#include <chrono>
#include <cstdint>

namespace zandrel::net {

// A body must average at least this many bytes a second over each window of receiving: far below
// any honest server, far above one that sends a byte now and then to stay inside the time-outs.
inline constexpr std::uint64_t kLowSpeedBytesPerSecond = 1000;
// As long as the layers' default receive time-out, so that a trickled body ends about when a
// silent one would.
inline constexpr std::chrono::milliseconds kLowSpeedWindow{30000};

// For as long as it lives, transfers started meanwhile judge their speed over `window` instead
// (tests only: a trickling server is caught in a second rather than in half a minute).
class ScopedLowSpeedWindow {
 public:
  explicit ScopedLowSpeedWindow(std::chrono::milliseconds window);
  ~ScopedLowSpeedWindow();
  ScopedLowSpeedWindow(const ScopedLowSpeedWindow&) = delete;
  ScopedLowSpeedWindow& operator=(const ScopedLowSpeedWindow&) = delete;

 private:
  std::chrono::milliseconds previous_;
};

// Counts only the time the reader spends waiting for body bytes: between reads the transfer is
// paused and the server cannot send, and that must not count against it.
class LowSpeedCheck {
 public:
  using Clock = std::chrono::steady_clock;

  LowSpeedCheck();  // over the window in force now

  // Where a wait that begins at `now` must stop so that the window can be judged.
  Clock::time_point WindowEnd(Clock::time_point now) const;
  // Adds `spent` waiting, after which the body stands at `received` bytes in all; a window that
  // is over is judged, and the next one begins.
  void Count(Clock::duration spent, std::uint64_t received);
  // Whether a whole window passed with fewer bytes than the speed asks.
  bool TooSlow() const { return tooSlow_; }

 private:
  Clock::duration window_;
  Clock::duration spent_{};        // in the current window
  std::uint64_t windowStart_ = 0;  // bytes received when the current window began
  bool tooSlow_ = false;
};

}  // namespace zandrel::net
