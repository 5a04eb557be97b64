// The probes' report: timed at the end of the first paint, the memory read after an idle wait.
#include "bench/startup/first_paint.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "bench/startup/probe_report.h"

namespace zandrel::bench {
namespace {

constexpr int kIdleMs = 200;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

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

// Sees the first paint of any widget of the window; the report is taken once that paint and the
// flush to the screen that follows it have run.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      seen_ = true;
      QTimer::singleShot(0, [] { Painted(); });
    }
    return false;
  }

 private:
  static void Painted() {
    static ProbeReport report;
    report.paintedNs = MonotonicNs();
    QTimer::singleShot(kIdleMs, [] {
      report.idleKib = ResidentKib();
      const bool written = write(STDOUT_FILENO, &report, sizeof report) == sizeof report;
      _exit(written ? 0 : 1);
    });
  }

  QWidget* window_;
  bool seen_ = false;
};

}  // namespace

void ReportFirstPaint(QWidget* window) {
  QCoreApplication::instance()->installEventFilter(new FirstPaint(window));
}

}  // namespace zandrel::bench
