// The child side of the start-up benchmark: an event filter for the window's first paint.
#include "bench/app/painted_report.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace zandrel::bench {
namespace {

long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

[[noreturn]] void WriteAndExit(StartupReport report) {
  report.idleKib = ResidentKib();
  const bool written = write(3, &report, sizeof report) == sizeof report;
  std::_Exit(written ? 0 : 1);
}

// The window and its children are painted and flushed in one pass of the event loop, so a
// zero timer started at the window's paint runs once all of it is on the screen.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        const StartupReport report{MonotonicNs(), -1};
        QTimer::singleShot(200, [report] { WriteAndExit(report); });
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void ReportWhenPainted(QWidget& window) {
  window.installEventFilter(new FirstPaint(&window));
}

}  // namespace zandrel::bench
