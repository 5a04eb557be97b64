// The low-speed check: the window in force for the process, and the judging of each window.
#include "platform/net/low_speed.h"

#include <atomic>

namespace zandrel::net {
namespace {

std::atomic<std::chrono::milliseconds::rep>& WindowInForce() {
  static std::atomic<std::chrono::milliseconds::rep> window{kLowSpeedWindow.count()};
  return window;
}

}  // namespace

ScopedLowSpeedWindow::ScopedLowSpeedWindow(std::chrono::milliseconds window)
    : previous_(WindowInForce().exchange(window.count())) {}

ScopedLowSpeedWindow::~ScopedLowSpeedWindow() {
  WindowInForce().store(previous_.count());
}

LowSpeedCheck::LowSpeedCheck() : window_(std::chrono::milliseconds(WindowInForce().load())) {}

LowSpeedCheck::Clock::time_point LowSpeedCheck::WindowEnd(Clock::time_point now) const {
  return now + (window_ - spent_);
}

void LowSpeedCheck::Count(Clock::duration spent, std::uint64_t received) {
  spent_ += spent;
  if (tooSlow_ || spent_ < window_) {
    return;
  }
  // The window is at most minutes long and the count at most the body limit: no overflow.
  auto windowMs = std::chrono::duration_cast<std::chrono::milliseconds>(window_).count();
  std::uint64_t floor = kLowSpeedBytesPerSecond * static_cast<std::uint64_t>(windowMs) / 1000;
  if (received - windowStart_ < floor) {
    tooSlow_ = true;
    return;
  }
  spent_ = Clock::duration::zero();
  windowStart_ = received;
}

}  // namespace zandrel::net
