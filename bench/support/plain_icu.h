// What a program with ICU alone does to convert a page, for benchmarks to compare with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zandrel::bench {

// UTF-8 to UTF-16 to GBK (Windows' code page 936), one ucnv call each into a buffer sized from
// the input; gives the number of GBK bytes.
std::size_t IcuUtf8ToGbk(std::string_view utf8);

// GBK to UTF-16 with ucnv_toUChars: a size query, then the conversion into a buffer of that size.
// Gives the number of code units.
std::size_t IcuGbkToUtf16Queried(std::string_view gbk);

// The same in one call into a buffer sized from the input (a GBK byte gives at most one unit).
std::size_t IcuGbkToUtf16Once(std::string_view gbk);

}  // namespace zandrel::bench
