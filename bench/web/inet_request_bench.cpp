// InetRequest beside plain libcurl downloading the same image from the same fast loopback server
// in one run: a 64 MiB image and the 200x200 cover, and the peak memory of a child doing one.
#include <cstdio>
#include <string>

#include "app/embedded_assets.h"
#include "bench/support/child_peak.h"
#include "bench/support/fast_server.h"
#include "bench/support/interleaved.h"
#include "bench/support/plain_curl.h"
#include "web/inet_request.h"

namespace zandrel {
namespace {

constexpr std::size_t kLarge = 64u << 20;

std::size_t Downloaded(const std::string& url) {
  return InetRequest(Text(url)).size();
}

// What a child process of the memory figure downloads.
std::size_t ChildDownloaded(const std::string& what, const std::string& url) {
  return what == "inet-request" ? Downloaded(url) : bench::PlainCurlDownload(url);
}

}  // namespace
}  // namespace zandrel

// With no argument every figure runs; "large", "cover" or "memory" runs one.
int main(int argc, char** argv) {
  using namespace zandrel;
  bench::RunDownloadChildIfAsked(argc, argv, &ChildDownloaded);
  const std::string only = argc > 1 ? argv[1] : "";
  const std::span<const std::uint8_t> cover = PlaceholderPicture();
  bench::FastServer server;
  server.Serve("/large.jpg", std::string(kLarge, '\xA5'), "image/jpeg");
  server.Serve("/cover.jpg", std::string(cover.begin(), cover.end()), "image/jpeg");
  server.Start();
  bench::PrintPlainCurlRate(server, "/large.jpg", kLarge);
  std::printf("\n");
  const std::string large = server.Url("/large.jpg");
  if (only.empty() || only == "large") {
    bench::CompareInterleaved(
        "InetRequest of a 64 MiB image vs plain libcurl",
        {"InetRequest", [&] { return Downloaded(large); }, kLarge},
        {"plain libcurl", [&] { return bench::PlainCurlDownload(large); }, kLarge}, 11, 1, 1.2);
  }
  if (only.empty() || only == "cover") {
    const std::string url = server.Url("/cover.jpg");
    bench::CompareInterleaved(
        "InetRequest of the 200x200 cover vs plain libcurl",
        {"InetRequest", [&] { return Downloaded(url); }, cover.size()},
        {"plain libcurl", [&] { return bench::PlainCurlDownload(url); }, cover.size()}, 21, 100,
        1.2);
  }
  if (only.empty() || only == "memory") {
    const std::string size = std::to_string(kLarge);
    bench::ComparePeaks("Peak resident memory of one download of a 64 MiB image",
                        {{"InetRequest", {"--child", "inet-request", large, size}},
                         {"plain libcurl", {"--child", "plain", large, size}}},
                        {"start", {"--child", "start", "", "0"}}, static_cast<long long>(kLarge), 3,
                        4.0);
  }
  return 0;
}
