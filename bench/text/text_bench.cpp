// Find and TextBetween over large pages, mostly ASCII and mostly double-byte, in bytes/second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/text/text.h"
#include "text/text_between.h"

namespace zandrel {
namespace {

constexpr std::int64_t kMiB = 1 << 20;

const Text kLeftMarker("<div class=\"cover u-cover u-cover-dj\">\n");
const Text kRightMarker("<span class=\"msk\">");

enum class PageKind { kMostlyAscii, kMostlyDoubleByte };

// A page of list items and tags with the cover block at its very end, so that every search
// crosses the whole page. The double-byte page holds GBK characters between its tags, some of
// whose second bytes are ASCII letters and '<'.
Text MakePage(PageKind kind, std::int64_t size) {
  const std::string asciiItem =
      "<li class=\"song\"><a href=\"/song?id=1234567\" title=\"A song title\">A song title</a>"
      "<span class=\"s-fc3\">3:45</span></li>\n";
  const std::string doubleByteItem =
      "<li>\xB8\xE8\xC7\xFA\xC3\xFB\xB3\xC6\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9"
      "\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE\xB0\x41\xB1\x62\xB2\x3C\xC4\xEA\xD4\xC2\xC8\xD5"
      "\xB8\xE8\xCA\xD6\xD7\xA8\xBC\xAD\xB2\xA5\xB7\xC5\xC1\xD0\xB1\xED\xCA\xD5\xB2\xD8</li>\n";
  const std::string& item = kind == PageKind::kMostlyAscii ? asciiItem : doubleByteItem;
  const std::string cover = kLeftMarker.str() + "<img src=\"c.jpg\"/>" + kRightMarker.str();
  std::string page;
  page.reserve(static_cast<std::size_t>(size));
  // Whole items only, so that no lead byte is left to swallow the cover block's first byte.
  while (static_cast<std::int64_t>(page.size() + item.size() + cover.size()) <= size) {
    page += item;
  }
  page.resize(static_cast<std::size_t>(size) - cover.size(), '\n');
  page += cover;
  return Text(std::move(page));
}

// A page whose cover block cannot be found would measure a miss instead.
bool CoverFound(benchmark::State& state, const Text& page) {
  if (TextBetween(page, kLeftMarker, kRightMarker).empty()) {
    state.SkipWithError("the cover block was not found");
    return false;
  }
  return true;
}

void SetBytes(benchmark::State& state, const Text& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(page.size()));
}

void BM_Find(benchmark::State& state, PageKind kind) {
  const Text page = MakePage(kind, state.range(0));
  if (!CoverFound(state, page)) {
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Find(page, kLeftMarker));
  }
  SetBytes(state, page);
}

void BM_FindInsensitive(benchmark::State& state, PageKind kind) {
  const Text page = MakePage(kind, state.range(0));
  if (!CoverFound(state, page)) {
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(Find(page, kLeftMarker, 1, Case::kInsensitive));
  }
  SetBytes(state, page);
}

void BM_TextBetween(benchmark::State& state, PageKind kind) {
  const Text page = MakePage(kind, state.range(0));
  if (!CoverFound(state, page)) {
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextBetween(page, kLeftMarker, kRightMarker));
  }
  SetBytes(state, page);
}

// Doubling sizes show linear growth; 10 MB is the page size the program must handle.
void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t mib : {1, 2, 4, 8}) {
    benchmark->Arg(mib * kMiB);
  }
  benchmark->Arg(10 * kMiB);
}

BENCHMARK_CAPTURE(BM_Find, mostly_ascii, PageKind::kMostlyAscii)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Find, mostly_double_byte, PageKind::kMostlyDoubleByte)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FindInsensitive, mostly_ascii, PageKind::kMostlyAscii)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_FindInsensitive, mostly_double_byte, PageKind::kMostlyDoubleByte)
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TextBetween, mostly_ascii, PageKind::kMostlyAscii)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_TextBetween, mostly_double_byte, PageKind::kMostlyDoubleByte)->Apply(Sizes);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
