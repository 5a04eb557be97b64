// What a program with libcurl alone does to download an address, for benchmarks to compare with.
#pragma once

#include <cstddef>
#include <string>

namespace zandrel::bench {

// One easy handle, no proxy, the body appended to one buffer; gives the body's length.
std::size_t PlainCurlDownload(const std::string& url);

}  // namespace zandrel::bench
