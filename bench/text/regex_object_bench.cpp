// RegexObject::Execute with the program's two patterns: per call over page-sized input, and the
// image-tag pattern over growing subjects (the time should grow linearly).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/com/com_thread.h"
#include "text/regex_object.h"

namespace zandrel {
namespace {

// Times RegexObject::Execute, with one SubmatchText call after it, on synthetic markup. CoverBlock
// and PageHead build the subject before RunExecute enters its timed loop, so the cost of text, COM
// and object setup stays out of the figures.
const Text kImagePattern = R"re(img src="(.*?)" class="j-img" data-src="(.*?)")re";
const Text kCharsetPattern = R"re(<meta.+?charset=[^\w]?([-\w]+))re";

const std::string kCoverTag =
    "<div class=\"cover u-cover u-cover-dj\">\n"
    "<img src=\"https://p1.music.example/Xq8S2x==/109951163071.jpg?param=200y200\" "
    "class=\"j-img\" data-src=\"https://p1.music.example/Xq8S2x==/109951163071.jpg\">\n"
    "<span class=\"msk\"></span>\n</div>\n";

// Markup around the cover tag up to `size` bytes, with lines of ordinary length.
Text CoverBlock(std::size_t size) {
  const std::string filler =
      "<div class=\"u-title f-cb\"><h3><span class=\"f-ff2\">list</span></h3>"
      "<a href=\"/song?id=12345\" title=\"song\">song name</a></div>\n";
  std::string out = kCoverTag;
  // Adds whole filler lines only, so the text may end short of `size`; a `size` below the tag's
  // own length still gives the complete tag.
  while (out.size() + filler.size() <= size) {
    out += filler;
  }
  return Text(std::move(out));
}

Text PageHead(std::size_t size) {
  std::string out =
      "<!DOCTYPE html><html><head>\n<meta name=\"viewport\" content=\"width=device-width\">\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n";
  while (out.size() < size) {
    out += "<link rel=\"stylesheet\" href=\"/style/web.css\">\n";
  }
  // The loop can overshoot by part of a line, so the cut brings the text to exactly `size` bytes.
  return Text(out.substr(0, size));
}

void RunExecute(benchmark::State& state, const Text& pattern, const Text& subject) {
  // COM has to be up on this thread before the object is constructed, and the inner block destroys
  // `regex` before CoUninitialize runs.
  CoInitialize(nullptr);
  {
    RegexObject regex;
    regex.Construct();
    for (auto _ : state) {
      bool found = regex.Execute(pattern, subject);
      benchmark::DoNotOptimize(found);
      benchmark::DoNotOptimize(regex.SubmatchText(1, 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * subject.size());
  }
  CoUninitialize();
}

void BM_ImageTagCoverBlock2K(benchmark::State& state) {
  RunExecute(state, kImagePattern, CoverBlock(2048));
}
BENCHMARK(BM_ImageTagCoverBlock2K);

void BM_CharsetHead1K(benchmark::State& state) {
  RunExecute(state, kCharsetPattern, PageHead(1024));
}
BENCHMARK(BM_CharsetHead1K);

void BM_ImageTagLargeSubject(benchmark::State& state) {
  // The argument counts MiB: 8 << 20 is 8,388,608 bytes.
  RunExecute(state, kImagePattern, CoverBlock(static_cast<std::size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ImageTagLargeSubject)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
