// Throughput of the GBK/UTF-16 conversions over a 10 MB page, and the cost of a short text.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage/codepage.h"
#include "web/gbk_utf16.h"

namespace zandrel {
namespace {

constexpr std::size_t kPageSize = 10 << 20;

// A page of markup with a Chinese word now and then, or Chinese with a little markup.
Text Page(bool mostlyDoubleByte) {
  const std::string ascii = "<div class=\"cover\"><img src=\"/p/12345.jpg\" alt=\"x\"></div>\n";
  const std::string chinese = "\xB8\xE8\xB5\xA5\xB7\xE2\xC3\xE6\xD6\xD0\xCE\xC4";  // 歌单封面中文
  std::string page;
  page.reserve(kPageSize + 256);
  while (page.size() < kPageSize) {
    if (mostlyDoubleByte) {
      for (int i = 0; i < 8; ++i) {
        page += chinese;
      }
      page += "<br>";
    } else {
      page += ascii;
      page += chinese.substr(0, 4);
    }
  }
  return Text(std::move(page));
}

void BM_GbkToUtf16(benchmark::State& state) {
  const Text page = Page(state.range(0) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GbkToUtf16(page));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_GbkToUtf16)
    ->ArgName("mostlyDoubleByte")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Bytes processed counts the GBK bytes that come out, so the two directions compare.
void BM_Utf16ToGbk(benchmark::State& state) {
  const Text page = Page(state.range(0) != 0);
  const Bytes wide = GbkToUtf16(page);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utf16ToGbk(wide));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Utf16ToGbk)
    ->ArgName("mostlyDoubleByte")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// A program text: what each Gbk("...") in the sources costs.
void BM_GbkOfShortText(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Gbk("请输入链接"));
  }
}
BENCHMARK(BM_GbkOfShortText);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
