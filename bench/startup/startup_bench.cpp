// Start to window shown (in process, and for the whole process from exec to the first paint) and
// the idle memory of the whole process, for the program's window beside a minimal Qt window, each
// whole process its own binary. Run with QT_QPA_PLATFORM=offscreen or under a real X server.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/start_routine.h"
#include "bench/startup/probe_report.h"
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

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::string probeFolder;

// One whole process, from exec to its window's first paint, then idle: a probe program run as a
// child, which reports through a pipe.
struct ChildRun {
  double shownMs = -1;
  long idleKib = -1;
};

ChildRun RunProbe(const std::string& probe) {
  int fds[2];
  if (pipe(fds) != 0) {
    return {};
  }
  const std::string path = probeFolder + "/" + probe;
  const std::int64_t startNs = MonotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  zandrel::bench::ProbeReport report;
  const bool got = read(fds[0], &report, sizeof report) == sizeof report;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  if (!got || report.paintedNs < 0) {
    return {};
  }
  return {static_cast<double>(report.paintedNs - startNs) / 1e6, report.idleKib};
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The program's window and the minimal one, one run of each in turn, so that both meet the same
// machine; medians and their ratios.
void WholeProcessInterleaved(benchmark::State& state) {
  constexpr int kPairs = 41;
  std::vector<double> programMs, minimalMs;
  std::vector<long> programKib, minimalKib;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      const ChildRun program = RunProbe("zandrel_bench_startup_program");
      const ChildRun minimal = RunProbe("zandrel_bench_startup_minimal");
      if (program.shownMs < 0 || minimal.shownMs < 0) {
        state.SkipWithError("a probe reported nothing");
        return;
      }
      programMs.push_back(program.shownMs);
      minimalMs.push_back(minimal.shownMs);
      programKib.push_back(program.idleKib);
      minimalKib.push_back(minimal.idleKib);
    }
  }
  const double shownProgram = Median(programMs);
  const double shownMinimal = Median(minimalMs);
  const long idleProgram = Median(programKib);
  const long idleMinimal = Median(minimalKib);
  state.counters["program_ms"] = shownProgram;
  state.counters["minimal_ms"] = shownMinimal;
  state.counters["shown_ratio"] = shownProgram / shownMinimal;
  state.counters["program_idle_kib"] = static_cast<double>(idleProgram);
  state.counters["minimal_idle_kib"] = static_cast<double>(idleMinimal);
  state.counters["idle_ratio"] =
      static_cast<double>(idleProgram) / static_cast<double>(idleMinimal);
}

BENCHMARK_CAPTURE(StartToShown, zandrel_window, &ZandrelWindow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToShown, minimal_qt_window, &MinimalQtWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeProcessInterleaved)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The probes are the programs beside this one.
int main(int argc, char** argv) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  probeFolder = self.substr(0, self.rfind('/'));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
