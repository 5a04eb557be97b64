// Peak resident memory of one piece of work, measured as the high-water mark of a fresh child
// process, so that what libcurl, ICU and every other library allocate counts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zandrel::bench {

// Runs this program again ("/proc/self/exe") with `arguments`, waits for it and gives its
// peak resident size in bytes, which the child reports with ReportPeakAndExit; -1 when it could
// not run or failed. (Not ru_maxrss: a spawned child's counts the parent's pages it shared
// until its exec.)
long long ChildPeakBytes(const std::vector<std::string>& arguments);

// In the child: writes its own peak resident size (VmHWM) to standard output and exits with
// `status`.
[[noreturn]] void ReportPeakAndExit(int status);

// The child side of a download figure. Run as {"--child", what, url, size} (a PeakCase's
// arguments), this program reports its peak and exits: at once when `what` is "start" (the
// baseline), else after `download(what, url)`, failing unless that gave `size` bytes. Run any
// other way, it returns.
using ChildDownload = std::size_t (*)(const std::string& what, const std::string& url);
void RunDownloadChildIfAsked(int argc, char** argv, ChildDownload download);

// Prints the peaks of `rounds` children of each kind, interleaved, beside a child that only
// starts (`baseline`), as multiples of `n` bytes; `label` names each kind.
struct PeakCase {
  std::string label;
  std::vector<std::string> arguments;
};
void ComparePeaks(const std::string& figure, const std::vector<PeakCase>& cases,
                  const PeakCase& baseline, long long n, int rounds, double goal);

}  // namespace zandrel::bench
