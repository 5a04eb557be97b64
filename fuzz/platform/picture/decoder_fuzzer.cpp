// One decoder fed directly, past the sniff: the build names it in ZANDREL_FUZZ_DECODER.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/platform/picture/output_check.h"
#include "platform/picture/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel::picture;
  CheckWithinLimits(ZANDREL_FUZZ_DECODER(std::span<const std::uint8_t>(data, size)));
  return 0;
}
