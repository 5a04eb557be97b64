// UrlHost, UrlPort and UrlPath on any address with any options. Input: one byte of option
// flags, four bytes of extraLabels, then the address.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/web/fuzz_check.h"
#include "web/url_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel;
  constexpr std::size_t kHead = 5;
  if (size < kHead) {
    return 0;
  }
  const std::uint8_t flags = data[0];
  std::int32_t extraLabels = 0;
  std::memcpy(&extraLabels, data + 1, sizeof extraLabels);
  const Text url(std::string_view(reinterpret_cast<const char*>(data + kHead), size - kHead));

  UrlHostOptions options{.lastTwoLabels = (flags & 1) != 0, .keepPort = (flags & 2) != 0};
  if ((flags & 4) != 0) {
    options.extraLabels = extraLabels;
  }
  const Text host = UrlHost(url, options);
  Expect(host.size() <= url.size(), "the host is no longer than the address");

  static_cast<void>(UrlPort(url));

  const Text path = UrlPath(url);
  Expect(path == "/" || (path.view().starts_with('/') && url.view().ends_with(path.view())),
         "the path is \"/\" or a suffix of the address from a \"/\"");
  return 0;
}
