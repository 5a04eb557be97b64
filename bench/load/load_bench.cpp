// One whole load, from the click on "加载" to the cover painted in the picture box, beside a
// program that fetches the same page and image from the same loopback server with plain libcurl.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/embedded_assets.h"
#include "app/start_routine.h"
#include "bench/support/plain_curl.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"
#include "platform/form/unit_properties.h"
#include "platform/picture/picture.h"
#include "tests/app/cover_site.h"

namespace zandrel {
namespace {

using namespace test_support;

constexpr const char* kImageTarget = "/p1/AbC==/109951.jpg?param=200y200";
// A playlist page is tens of kilobytes of markup around the cover block.
constexpr std::size_t kPagePadding = 80 * 1024;

std::string PaddedPage(const CoverSite& site) {
  std::string filler;
  while (filler.size() < kPagePadding) {
    filler += "<li class=\"song\"><a href=\"/song?id=1\">track</a></li>\n";
  }
  const std::string page =
      CoverPage({{site.ImageUrl(kImageTarget), site.ImageUrl("/p1/AbC==/109951.jpg")}});
  return filler.substr(0, kPagePadding / 2) + page + filler.substr(kPagePadding / 2);
}

std::string CoverImage() {
  const std::span<const std::uint8_t> file = PlaceholderPicture();
  return std::string(file.begin(), file.end());
}

struct Fixture {
  Fixture() {
    site.Serve(CoverSite::PageTarget("1"), PaddedPage(site));
    site.Serve(kImageTarget, CoverImage());
    StartProgram(runtime);
    window = FindUnitInLiveWindows("编辑框1")->window();
    if (!QTest::qWaitForWindowExposed(window)) {
      std::abort();
    }
    static_cast<QLineEdit*>(FindUnitInLiveWindows("编辑框1"))
        ->setText(QString::fromStdString(CoverSite::Link("1")));
  }
  ~Fixture() { window->close(); }

  char programPath[32] = "zandrel_bench_load";
  CoverSite site;
  FormRuntime runtime{programPath};
  QWidget* window = nullptr;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_WholeLoad(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  auto* load = static_cast<QAbstractButton*>(FindUnitInLiveWindows("按钮1"));
  QWidget* coverBox = FindUnitInLiveWindows("图片框1");
  // Emptied first, so that what shows afterwards can only come from the loads.
  SetPicture("图片框1", Bytes());
  for (auto _ : state) {
    load->click();
    // Painting is what the user waits for: the picture box repaints from the queue.
    QApplication::processEvents();
  }
  if (!ShowsPlaceholder(*coverBox) || fixture.site.Server().RequestCount() < 2) {
    state.SkipWithError("the cover was not shown");
  }
}

// The page and the image as a program with libcurl alone fetches them; with `decode`, the image
// is then decoded as the picture box decodes it, which tells the decoding's share of a load.
void PlainCurlPageAndImage(benchmark::State& state, bool decode) {
  Fixture& fixture = TheFixture();
  const std::string page = fixture.site.Server().Url(CoverSite::PageTarget("1"));
  const std::string image = fixture.site.ImageUrl(kImageTarget);
  // The bytes that the download gives, decoded as the picture box would decode them.
  const std::string cover = CoverImage();
  for (auto _ : state) {
    if (bench::PlainCurlDownload(page) < kPagePadding ||
        bench::PlainCurlDownload(image) != cover.size()) {
      state.SkipWithError("short body");
      return;
    }
    if (decode) {
      const Picture picture = Picture::Decode(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(cover.data()), cover.size()));
      benchmark::DoNotOptimize(picture.empty());
    }
  }
}

void BM_PlainCurlPageAndImage(benchmark::State& state) {
  PlainCurlPageAndImage(state, false);
}
void BM_PlainCurlPageAndImageThenDecode(benchmark::State& state) {
  PlainCurlPageAndImage(state, true);
}

// Each request is a connection and a server thread that lives until the end: iterations stay
// fixed so that a run's threads stay in bounds.
void Measured(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMicrosecond)
      ->Iterations(300)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PlainCurlPageAndImage)->Apply(Measured);
BENCHMARK(BM_PlainCurlPageAndImageThenDecode)->Apply(Measured);
BENCHMARK(BM_WholeLoad)->Apply(Measured);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
