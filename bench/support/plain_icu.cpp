// Page conversions with ICU alone, converters opened once as a program of its own would.
#include "bench/support/plain_icu.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zandrel::bench {
namespace {

// Converts whole strings with ICU and gives only the length of the result, or 0 on failure. Utf8
// and TextFromUtf8 open their converters on first use and keep them for the life of the process. A
// converter carries state, so these functions must not run in several threads at once.
UConverter* Open(const char* name) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &error);
  if (U_FAILURE(error)) {
    std::fprintf(stderr, "ICU has no converter %s\n", name);
    std::exit(2);
  }
  return converter;
}

UConverter* Utf8() {
  static UConverter* const converter = Open("utf-8");
  return converter;
}

UConverter* TextFromUtf8() {
  static UConverter* const converter = Open("windows-936-2000");
  return converter;
}

}  // namespace

std::size_t IcuUtf8ToGbk(std::string_view utf8) {
  const auto length = static_cast<int32_t>(utf8.size());
  // A UTF-8 byte yields at most one UTF-16 unit (three bytes make one, four make two), so this
  // fits with the terminator.
  const std::unique_ptr<UChar[]> wide(new UChar[utf8.size() + 1]);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t units = ucnv_toUChars(Utf8(), wide.get(), length + 1, utf8.data(), length, &error);
  // Two bytes per unit at most, plus the terminator: 7 units need up to 15.
  const auto capacity = 2 * static_cast<std::size_t>(units) + 1;
  const std::unique_ptr<char[]> gbk(new char[capacity]);
  const int32_t bytes = ucnv_fromUChars(TextFromUtf8(), gbk.get(), static_cast<int32_t>(capacity),
                                        wide.get(), units, &error);
  // One check covers both calls, since ICU functions do nothing when `error` already holds a
  // failure.
  return U_SUCCESS(error) ? static_cast<std::size_t>(bytes) : 0;
}

std::size_t IcuGbkToUtf16Queried(std::string_view gbk) {
  const auto length = static_cast<int32_t>(gbk.size());
  UErrorCode error = U_ZERO_ERROR;
  const int32_t units = ucnv_toUChars(TextFromUtf8(), nullptr, 0, gbk.data(), length, &error);
  // The sizing call reports a buffer overflow by design; left set, it would stop the real
  // conversion.
  error = U_ZERO_ERROR;
  const std::unique_ptr<UChar[]> wide(new UChar[static_cast<std::size_t>(units) + 1]);
  ucnv_toUChars(TextFromUtf8(), wide.get(), units + 1, gbk.data(), length, &error);
  return U_SUCCESS(error) ? static_cast<std::size_t>(units) : 0;
}

std::size_t IcuGbkToUtf16Once(std::string_view gbk) {
  const auto length = static_cast<int32_t>(gbk.size());
  // Room for one unit per byte makes the sizing pass needless, at the cost of about twice the
  // space for two-byte text.
  const std::unique_ptr<UChar[]> wide(new UChar[gbk.size() + 1]);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t units =
      ucnv_toUChars(TextFromUtf8(), wide.get(), length + 1, gbk.data(), length, &error);
  return U_SUCCESS(error) ? static_cast<std::size_t>(units) : 0;
}

}  // namespace zandrel::bench
