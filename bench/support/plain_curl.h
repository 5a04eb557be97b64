// What a program with libcurl alone does to download an address, for benchmarks to compare with.
#pragma once

#include <cstddef>
#include <string>

namespace zandrel::bench {

// One easy handle, HTTP/1.1, no proxy, the body kept in one buffer reserved from the
// Content-Length; the body, empty on failure.
std::string PlainCurlGet(const std::string& url);

// The same, giving the body's length.
std::size_t PlainCurlDownload(const std::string& url);

// The same transfer with the body dropped as it comes: what the network path alone allows.
std::size_t PlainCurlDrain(const std::string& url);

}  // namespace zandrel::bench
