// How the web text fuzz targets report a broken property: a message, then a crash for libFuzzer.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace zandrel {

inline void Expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace zandrel
