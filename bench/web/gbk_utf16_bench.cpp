// GbkToUtf16 over a 10 MiB page beside ICU's ucnv_toUChars doing the same conversion in one run:
// a size query then the conversion (the two calls GbkToUtf16 makes), and a single call.
#include <cstdio>
#include <string>

#include "bench/support/interleaved.h"
#include "bench/support/plain_icu.h"
#include "platform/codepage/codepage.h"
#include "web/gbk_utf16.h"

namespace zandrel {
namespace {

constexpr std::size_t kPageSize = 10u << 20;

enum class Kind { kMostlyAscii, kMostlyDoubleByte };

// A page of markup with a Chinese word now and then, or Chinese with a little markup.
std::string Page(Kind kind) {
  const std::string ascii = "<div class=\"cover\"><img src=\"/p/12345.jpg\" alt=\"x\"></div>\n";
  const std::string chinese = TextFromUtf8("歌单封面中文").str();
  std::string page;
  page.reserve(kPageSize + 256);
  while (page.size() < kPageSize) {
    if (kind == Kind::kMostlyDoubleByte) {
      for (int i = 0; i < 8; ++i) {
        page += chinese;
      }
      page += "<br>";
    } else {
      page += ascii;
      page += chinese.substr(0, 4);
    }
  }
  return page;
}

void Compare(const char* kindName, Kind kind) {
  const Text page(Page(kind));
  const std::size_t units = bench::IcuGbkToUtf16Once(page.str());
  // GbkToUtf16 gives bytes, two a unit, and a NUL unit after them.
  const bench::Side ours{"GbkToUtf16", [&] { return GbkToUtf16(page).size(); }, 2 * units + 2};
  bench::CompareInterleaved(
      std::string("GbkToUtf16 over 10 MiB, ") + kindName + ", vs ICU size query + conversion", ours,
      {"ICU ucnv_toUChars: size query + conversion",
       [&] { return bench::IcuGbkToUtf16Queried(page.str()); }, units},
      15, 3, 1.1);
  bench::CompareInterleaved(
      std::string("GbkToUtf16 over 10 MiB, ") + kindName + ", vs a single ICU call", ours,
      {"ICU ucnv_toUChars: one call", [&] { return bench::IcuGbkToUtf16Once(page.str()); }, units},
      15, 3, 1.1);
}

}  // namespace
}  // namespace zandrel

// With no argument both kinds run; "ascii" or "double-byte" runs one.
int main(int argc, char** argv) {
  using namespace zandrel;
  const std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "ascii") {
    Compare("mostly ASCII", Kind::kMostlyAscii);
  }
  if (only.empty() || only == "double-byte") {
    Compare("mostly double-byte", Kind::kMostlyDoubleByte);
  }
  return 0;
}
