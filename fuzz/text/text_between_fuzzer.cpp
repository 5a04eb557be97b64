// Fuzz target: TextBetween gives a stretch of its input, the same as the plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/platform/text/naive_text_ops.h"
#include "text/text_between.h"

// Runs TextBetween on a text, two markers and a start drawn from the input, and aborts if the
// result breaks either of two properties. The first needs no reference: a non-empty result must
// occur in the text. The second demands equality with the naive version, which gets the bytes the
// Text objects hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int start = input.ConsumeIntegralInRange<int>(-2, 64);
  const bool caseInsensitive = input.ConsumeBool();
  const zandrel::Text left(input.ConsumeRandomLengthString(16));
  const zandrel::Text right(input.ConsumeRandomLengthString(16));
  const zandrel::Text text(input.ConsumeRemainingBytesAsString());

  const std::string between = zandrel::TextBetween(text, left, right, start, caseInsensitive).str();
  if (!between.empty() && text.str().find(between) == std::string::npos) {
    std::fprintf(stderr, "the result is not part of the text\n");
    std::abort();
  }
  if (between !=
      zandrel::naive::TextBetween(text.str(), left.str(), right.str(), start, caseInsensitive)) {
    std::fprintf(stderr, "the result differs from the reference\n");
    std::abort();
  }
  return 0;
}
