// A page just under the body limit that declares utf-8, loaded from the window with three more
// loads of it queued meanwhile, so that four loads run nested, each holding its own page: the peak
// resident memory of a fresh child process doing it, against the page size and the 4 GB bound.
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>

#include "app/start_routine.h"
#include "bench/support/forked_child.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"
#include "tests/app/cover_site.h"

namespace zandrel {
namespace {

using namespace test_support;

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kPieces = 255;
constexpr std::size_t kPageBytes = kPiece * kPieces;
constexpr int kQueuedLoads = 3;
constexpr const char* kImageTarget = "/img==/1.jpg?param=200y200";

struct ChildResult {
  long peakKiB = -1;
  long startKiB = -1;
  int pageRequests = 0;
};

// Everything, the loopback site included, lives in the child; the parent holds no page.
ChildResult LoadInChild() {
  CoverSite site;
  std::string first = "<html><head><meta charset=utf-8></head>" +
                      CoverPage({{site.ImageUrl(kImageTarget), site.ImageUrl("/img==/1.jpg")}});
  first.resize(kPiece, ' ');
  site.Serve(CoverSite::PageTarget("huge"),
             Script{Send(ResponseHead(200, "OK",
                                      {"Content-Type: text/html",
                                       "Content-Length: " + std::to_string(kPageBytes)}) +
                         first),
                    Repeat(std::string(kPiece, 'x'), kPieces - 1)});
  site.Serve(kImageTarget, SolidPng(QColor(200, 40, 40)));
  char programPath[32] = "zandrel_bench_queued_loads";
  FormRuntime runtime(programPath);
  StartProgram(runtime);
  auto* load = static_cast<QAbstractButton*>(FindUnitInLiveWindows("按钮1"));
  static_cast<QLineEdit*>(FindUnitInLiveWindows("编辑框1"))
      ->setText(QString::fromStdString(CoverSite::Link("huge")));
  QApplication::processEvents();
  ChildResult result;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  result.startKiB = usage.ru_maxrss;
  for (int i = 0; i < kQueuedLoads; ++i) {
    QMetaObject::invokeMethod(load, "click", Qt::QueuedConnection);
  }
  load->click();
  QApplication::processEvents();
  getrusage(RUSAGE_SELF, &usage);
  result.peakKiB = usage.ru_maxrss;
  const std::vector<std::string> targets = site.Targets();
  result.pageRequests =
      static_cast<int>(std::count(targets.begin(), targets.end(), CoverSite::PageTarget("huge")));
  return result;
}

ChildResult MeasureInChild() {
  return bench::InForkedChild<ChildResult>(LoadInChild);
}

void BM_HugePageWithThreeQueuedLoads(benchmark::State& state) {
  ChildResult result;
  for (auto _ : state) {
    result = MeasureInChild();
  }
  if (result.pageRequests != kQueuedLoads + 1) {
    state.SkipWithError("not every queued load fetched the page");
    return;
  }
  const double peakBytes = static_cast<double>(result.peakKiB) * 1024.0;
  state.counters["peak_rss_MiB"] = peakBytes / (1 << 20);
  state.counters["peak_per_page_byte"] = peakBytes / static_cast<double>(kPageBytes);
  state.counters["peak_per_load_per_page_byte"] =
      (peakBytes - static_cast<double>(result.startKiB) * 1024.0) / (kQueuedLoads + 1) /
      static_cast<double>(kPageBytes);
  state.counters["under_4GB"] = peakBytes < 4.0 * (1u << 30) ? 1 : 0;
}

BENCHMARK(BM_HugePageWithThreeQueuedLoads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
