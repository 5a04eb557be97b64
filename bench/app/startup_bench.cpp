// Start -> window shown with its captions painted, whole process from spawn, and the resident
// memory once idle: the program beside a minimal Qt program, turn about in one run, warm caches.
// The children run offscreen unless QT_QPA_PLATFORM or DISPLAY says otherwise (xvfb-run -a ...).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/app/painted_report.h"
#include "bench/support/interleaved.h"

// Handed to posix_spawn, so a QT_QPA_PLATFORM set in main reaches the children.
extern char** environ;

namespace zandrel::bench {
namespace {

struct Run {
  double seconds;
  double idleMiB;
};

// Spawns `program` with its report pipe on descriptor 3 and waits for it.
Run StartOnce(const std::string& program) {
  // report[0] is the parent's read end, report[1] the write end that the child gets as descriptor
  // 3.
  int report[2];
  if (pipe(report) != 0) {
    std::exit(2);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end first: it may itself be descriptor 3.
  posix_spawn_file_actions_addclose(&actions, report[0]);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t child = -1;
  // Read before the spawn, so process creation and library loading count. The child's paint time
  // comes from the same system-wide clock, so the two can be subtracted.
  const std::int64_t start = MonotonicNs();
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end still open, a child that died without reporting would leave the
  // read below waiting forever instead of seeing end of file.
  close(report[1]);
  StartupReport got;
  const bool read_ = spawned == 0 && read(report[0], &got, sizeof got) == sizeof got;
  close(report[0]);
  int status = 0;
  // A failed spawn is tested first, since child would still be -1, which waitpid takes as "any
  // child". Waiting here also keeps one run from overlapping the next. An unset paintedNs of -1
  // lies before start and is refused.
  if (spawned != 0 || waitpid(child, &status, 0) != child || !read_ || got.paintedNs < start) {
    std::fprintf(stderr, "%s reported nothing: no figure\n", program.c_str());
    std::exit(1);
  }
  // For example, 85,000,000 ns gives 0.085 s, and 51,200 KiB gives 50 MiB.
  return {static_cast<double>(got.paintedNs - start) / 1e9, got.idleKib / 1024.0};
}

// The scale converts to the printed unit: 0.085 s times 1e3 prints as 85.00 ms.
void Print(const char* name, const Spread& spread, double scale, const char* unit) {
  std::printf("  %-44s min %8.2f %s  median %8.2f %s  max %8.2f %s\n", name, spread.min * scale,
              unit, spread.median * scale, unit, spread.max * scale, unit);
}

}  // namespace
}  // namespace zandrel::bench

int main(int /*argc*/, char** /*argv*/) {
  using namespace zandrel::bench;
  // The children are looked up beside this executable, whatever the working directory.
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string ours = (here / "zandrel_bench_startup_zandrel").string();
  const std::string minimal = (here / "zandrel_bench_startup_minimal").string();
  if (std::getenv("DISPLAY") == nullptr) {
    // The final 0 keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  constexpr int kWarmUps = 3;
  constexpr int kRounds = 40;
  // These results are dropped; the starts bring binaries and libraries into the page cache.
  for (int i = 0; i < kWarmUps; ++i) {
    StartOnce(ours);
    StartOnce(minimal);
  }
  std::vector<double> oursTimes, minimalTimes, oursIdle, minimalIdle;
  // Alternating the programs spreads a drift in machine load over both sides.
  for (int round = 0; round < kRounds; ++round) {
    const Run a = StartOnce(ours);
    const Run b = StartOnce(minimal);
    oursTimes.push_back(a.seconds);
    oursIdle.push_back(a.idleMiB);
    minimalTimes.push_back(b.seconds);
    minimalIdle.push_back(b.idleMiB);
  }
  std::printf("platform %s; %d warm-up starts each, then %d interleaved rounds\n\n",
              platform != nullptr ? platform : "xcb (DISPLAY is set)", kWarmUps, kRounds);
  const Spread aTime = SpreadOf(oursTimes), bTime = SpreadOf(minimalTimes);
  std::printf("Start -> window shown with its captions painted (whole process, from spawn)\n");
  Print("zandrel (the program's own start)", aTime, 1e3, "ms");
  Print("minimal Qt 6 program, one CJK label", bTime, 1e3, "ms");
  // Above 1 means the program is slower than the minimal one. The goal is printed, not enforced:
  // the exit status stays 0 either way.
  std::printf("  ratio %.2fx (medians), %.2fx (minima); goal <= 1.30x\n\n",
              aTime.median / bTime.median, aTime.min / bTime.min);
  const Spread aIdle = SpreadOf(oursIdle), bIdle = SpreadOf(minimalIdle);
  std::printf("Idle resident memory after start (VmRSS 200 ms after the first paint)\n");
  Print("zandrel (the program's own start)", aIdle, 1, "MiB");
  Print("minimal Qt 6 program, one CJK label", bIdle, 1, "MiB");
  std::printf("  ratio %.2fx (medians); goal <= 1.20x\n", aIdle.median / bIdle.median);
  return 0;
}
