// Runs a child of this benchmark program and reads its own peak resident size.
#include "bench/support/child_peak.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bench/support/interleaved.h"

// Measures peak memory by running this executable again as a child and reading one number back
// through a pipe. ChildPeakBytes is the parent's side and ReportPeakAndExit the child's, which
// prints a count of KiB. ComparePeaks repeats the parent's side over rounds and cases, while
// RunDownloadChildIfAsked turns a process started with the child arguments into the reporter. The
// number is parsed from the start of the child's output, so a program has to make that call before
// it prints anything.
extern char** environ;

namespace zandrel::bench {

long long ChildPeakBytes(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string self = "/proc/self/exe";
  argv.push_back(self.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) {
    // These pointers lead into `copies` and `self`, so both must stay alive and unchanged until
    // posix_spawn returns.
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  int report[2];
  if (pipe(report) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
  pid_t child = -1;
  const int spawned =
      posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the loop: read gives 0 only once no writer is
  // left, so the loop would otherwise never end.
  close(report[1]);
  std::string text;
  char piece[256];
  for (ssize_t got; spawned == 0 && (got = read(report[0], piece, sizeof piece)) > 0;) {
    text.append(piece, static_cast<std::size_t>(got));
  }
  close(report[0]);
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || text.empty()) {
    return -1;
  }
  // The child reports KiB: "2048" becomes 2097152 bytes. A child that found no VmHWM line prints
  // -1, which stays negative here, so ComparePeaks rejects it too.
  return std::stoll(text) * 1024;
}

void ReportPeakAndExit(int status) {
  std::ifstream proc("/proc/self/status");
  std::string line;
  long long kib = -1;
  while (std::getline(proc, line)) {
    // The prefix is six characters long; stoll skips the blanks after it and stops before the
    // unit.
    if (line.rfind("VmHWM:", 0) == 0) {
      kib = std::stoll(line.substr(6));
    }
  }
  std::printf("%lld\n", kib);
  std::fflush(stdout);
  // _Exit runs no destructors or exit handlers and need not flush stdio, hence the flush before
  // it.
  std::_Exit(status);
}

void RunDownloadChildIfAsked(int argc, char** argv, ChildDownload download) {
  if (argc != 5 || std::strcmp(argv[1], "--child") != 0) {
    return;
  }
  const std::string what = argv[2];
  if (what == "start") {
    ReportPeakAndExit(0);
  }
  // A wrong size becomes exit status 1, which ChildPeakBytes turns into -1, so an incomplete
  // download never yields a figure.
  ReportPeakAndExit(download(what, argv[3]) == std::stoull(argv[4]) ? 0 : 1);
}

void ComparePeaks(const std::string& figure, const std::vector<PeakCase>& cases,
                  const PeakCase& baseline, long long n, int rounds, double goal) {
  // The extra last slot holds the baseline's peaks, at index cases.size().
  std::vector<std::vector<double>> peaks(cases.size() + 1);
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i <= cases.size(); ++i) {
      const PeakCase& which = i < cases.size() ? cases[i] : baseline;
      const long long peak = ChildPeakBytes(which.arguments);
      if (peak < 0) {
        std::fprintf(stderr, "the child \"%s\" failed: no figure\n", which.label.c_str());
        std::exit(1);
      }
      peaks[i].push_back(static_cast<double>(peak));
    }
  }
  const double base = SpreadOf(peaks[cases.size()]).median;
  std::printf(
      "%s\n  (peak resident size of a child process doing one fetch, %d interleaved "
      "rounds; N = %.1f MiB; a child that only starts peaks at %.1f MiB)\n",
      figure.c_str(), rounds, static_cast<double>(n) / (1 << 20), base / (1 << 20));
  // With N = 10 MiB, a baseline median of 20 MiB and a case median of 45 MiB, this prints 4.50 N
  // and 2.50 N above the start.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Spread spread = SpreadOf(peaks[i]);
    std::printf(
        "  %-44s min %7.1f MiB  median %7.1f MiB  max %7.1f MiB  = %.2f N  (%.2f N above "
        "the start)\n",
        cases[i].label.c_str(), spread.min / (1 << 20), spread.median / (1 << 20),
        spread.max / (1 << 20), spread.median / static_cast<double>(n),
        (spread.median - base) / static_cast<double>(n));
  }
  if (cases.size() >= 2) {
    std::printf("  ratio %.2fx (medians of the first two)",
                SpreadOf(peaks[0]).median / SpreadOf(peaks[1]).median);
  }
  std::printf("; goal < %.1f N\n\n", goal);
  std::fflush(stdout);
}

}  // namespace zandrel::bench
