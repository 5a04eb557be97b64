// Start to window shown (in process, and for the whole process from exec) and the idle memory of
// the whole process, for the program's window beside a minimal Qt window. Run with
// QT_QPA_PLATFORM=offscreen or under a real X server.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/start_routine.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"

namespace {

char programPath[] = "zandrel_bench_startup";

// From nothing to a window exposed on the screen with its first paint done; then `idle` runs.
void ZandrelWindow(const std::function<void()>& idle) {
  zandrel::FormRuntime runtime(programPath);
  zandrel::StartProgram(runtime);
  QWidget* window = zandrel::FindUnitInLiveWindows("编辑框1")->window();
  if (!QTest::qWaitForWindowExposed(window)) {
    std::abort();
  }
  QApplication::processEvents();
  idle();
  window->close();
}

void MinimalQtWindow(const std::function<void()>& idle) {
  int argc = 1;
  char* argv[] = {programPath, nullptr};
  QApplication app(argc, argv);
  QWidget window;
  window.resize(417, 323);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::abort();
  }
  QApplication::processEvents();
  idle();
}

void StartToShown(benchmark::State& state, void (*open)(const std::function<void()>&)) {
  for (auto _ : state) {
    open([] {});
  }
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

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// What a child process reports: when its window was up, and its resident memory once idle.
struct ChildReport {
  std::int64_t shownNs = -1;
  long idleKib = -1;
};

const char* selfPath = nullptr;

// The whole process, from exec to the window shown, then idle: this benchmark program run again
// as a child that opens one of the two windows (`which`) and reports through a pipe.
ChildReport RunChild(const char* which, std::int64_t* startNs) {
  int fds[2];
  if (pipe(fds) != 0) {
    return {};
  }
  *startNs = MonotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    // By /proc/self/exe: the window under test makes its own folder the current directory.
    execl("/proc/self/exe", selfPath, "--child", which, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  ChildReport report;
  if (read(fds[0], &report, sizeof report) != sizeof report) {
    report = {};
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return report;
}

int ChildMain(const std::string& which) {
  ChildReport report;
  const auto idle = [&report] {
    report.shownNs = MonotonicNs();
    QTest::qWait(200);
    report.idleKib = ResidentKib();
  };
  if (which == "zandrel") {
    ZandrelWindow(idle);
  } else {
    MinimalQtWindow(idle);
  }
  return write(STDOUT_FILENO, &report, sizeof report) == sizeof report ? 0 : 1;
}

void WholeProcess(benchmark::State& state, const char* which) {
  long idleKib = -1;
  for (auto _ : state) {
    std::int64_t startNs = 0;
    const ChildReport report = RunChild(which, &startNs);
    if (report.shownNs < 0) {
      state.SkipWithError("the child reported nothing");
      return;
    }
    state.SetIterationTime(static_cast<double>(report.shownNs - startNs) / 1e9);
    idleKib = report.idleKib;
  }
  state.counters["idle_rss_kib"] = static_cast<double>(idleKib);
}

BENCHMARK_CAPTURE(StartToShown, zandrel_window, &ZandrelWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToShown, minimal_qt_window, &MinimalQtWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProcess, zandrel_window, "zandrel")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProcess, minimal_qt_window, "minimal")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// With "--child <which>" this program is the child of a whole-process run; otherwise the
// benchmarks run.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    return ChildMain(argv[2]);
  }
  selfPath = argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
