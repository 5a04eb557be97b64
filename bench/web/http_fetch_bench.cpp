// HttpFetch beside plain libcurl (and ICU where the page declares utf-8) fetching the same from
// the same fast loopback server in one run: an 80 KB page, a 64 MiB body, and the peak memory of
// a child process fetching a 64 MiB page.
#include <cstdio>
#include <string>

#include "bench/support/child_peak.h"
#include "bench/support/fast_server.h"
#include "bench/support/interleaved.h"
#include "bench/support/pages.h"
#include "bench/support/plain_curl.h"
#include "bench/support/plain_icu.h"
#include "web/http_fetch.h"

namespace zandrel {
namespace {

using bench::Declared;
using bench::PlaylistPage;

// Compares HttpFetch with plain libcurl in time and in peak memory. Control passes first to the
// child-process hook, then main builds the pages, registers them with one FastServer, starts it
// and hands it to the figure functions. Each timed side pairs a callable returning a byte count
// with the count that belongs to it, so both sides of a comparison must end with the same number
// of bytes.
constexpr std::size_t kPage = 80 * 1024;
constexpr std::size_t kLarge = 64u << 20;

std::size_t Fetched(const std::string& url) {
  return HttpFetch(Text(url)).size();
}

// Counts GBK bytes, not the bytes received, so the result can be set beside Fetched for a page
// that declares utf-8.
std::size_t PlainFetchedAndConverted(const std::string& url) {
  return bench::IcuUtf8ToGbk(bench::PlainCurlGet(url));
}

// What a child process of MemoryFigure fetches.
std::size_t ChildFetched(const std::string& what, const std::string& url) {
  // Every name other than "http-fetch" takes the plain path.
  return what == "http-fetch" ? Fetched(url) : PlainFetchedAndConverted(url);
}

// `converted` is the GBK size of the utf-8 page; `plain` is the unchanged size of the page without
// a charset, which is why that one is compared with a download alone.
void PageFigures(const bench::FastServer& server, std::size_t converted, std::size_t plain) {
  const std::string utf8 = server.Url("/page-utf8");
  const std::string undeclared = server.Url("/page");
  bench::CompareInterleaved(
      "HttpFetch of an 80 KB page declaring charset=utf-8 vs plain libcurl + ICU UTF-8 -> UTF-16 "
      "-> GBK",
      {"HttpFetch", [&] { return Fetched(utf8); }, converted},
      {"plain libcurl + ICU (one call each)", [&] { return PlainFetchedAndConverted(utf8); },
       converted},
      21, 50, 1.3);
  bench::CompareInterleaved(
      "HttpFetch of the same 80 KB page declaring no charset vs plain libcurl alone",
      {"HttpFetch", [&] { return Fetched(undeclared); }, plain},
      {"plain libcurl", [&] { return bench::PlainCurlDownload(undeclared); }, plain}, 21, 50, 1.3);
}

void LargeFigure(const bench::FastServer& server) {
  const std::string url = server.Url("/large");
  bench::CompareInterleaved(
      "HttpFetch of a 64 MiB body (no charset) vs plain libcurl keeping the body in memory",
      {"HttpFetch", [&] { return Fetched(url); }, kLarge},
      {"plain libcurl", [&] { return bench::PlainCurlDownload(url); }, kLarge}, 11, 1, 1.2);
}

void MemoryFigure(const bench::FastServer& server, std::size_t converted) {
  const std::string utf8 = server.Url("/large-utf8");
  // The expected sizes travel as decimal text because they reach the children as command-line
  // arguments: kLarge becomes "67108864".
  bench::ComparePeaks("Peak resident memory of HttpFetch of a 64 MiB page declaring charset=utf-8",
                      {{"HttpFetch, page re-decoded from UTF-8",
                        {"--child", "http-fetch", utf8, std::to_string(converted)}},
                       {"plain libcurl + ICU UTF-8 -> UTF-16 -> GBK",
                        {"--child", "plain", utf8, std::to_string(converted)}},
                       {"HttpFetch, 64 MiB body without a charset",
                        {"--child", "http-fetch", server.Url("/large"), std::to_string(kLarge)}}},
                      {"start", {"--child", "start", "", "0"}}, static_cast<long long>(kLarge), 3,
                      4.0);
}

}  // namespace
}  // namespace zandrel

// With no argument every figure runs; "page", "large" or "memory" runs one.
int main(int argc, char** argv) {
  using namespace zandrel;
  // Has to come before the pages are built: a child that went on to build the 64 MiB strings below
  // would carry them in the very peak it is meant to report.
  bench::RunDownloadChildIfAsked(argc, argv, &ChildFetched);
  // An argument that matches no figure still prints the plain libcurl rate and nothing more.
  const std::string only = argc > 1 ? argv[1] : "";
  const std::string page = PlaylistPage(kPage, Declared::kUtf8);
  const std::string undeclared = PlaylistPage(kPage, Declared::kNothing);
  const std::string largeUtf8 = PlaylistPage(kLarge, Declared::kUtf8);
  bench::FastServer server;
  server.Serve("/page-utf8", page);
  server.Serve("/page", undeclared);
  server.Serve("/large", std::string(kLarge, 'x'));
  server.Serve("/large-utf8", largeUtf8);
  server.Start();
  bench::PrintPlainCurlRate(server, "/large", kLarge);
  std::printf("\n");
  if (only.empty() || only == "page") {
    PageFigures(server, bench::IcuUtf8ToGbk(page), undeclared.size());
  }
  if (only.empty() || only == "large") {
    LargeFigure(server);
  }
  if (only.empty() || only == "memory") {
    // ICU works out the expected size here in the parent, so the memory of this conversion does
    // not belong to any child's fetch.
    MemoryFigure(server, bench::IcuUtf8ToGbk(largeUtf8));
  }
  return 0;
}
