// GbkToUtf16 and Utf16ToGbk: the two-call pattern over the system's code-page conversions.
#include "web/gbk_utf16.h"

#include <bit>
#include <climits>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// The buffer's bytes are the UTF-16 code units themselves, low byte first, as on the machines
// this runs on: the conversion writes them in place.
static_assert(std::endian::native == std::endian::little);

}  // namespace

std::u16string CodeUnits(const Bytes& bytes) {
  // The integer division leaves out an odd last byte: 5 bytes give 2 units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes.data()[2 * i] | (bytes.data()[2 * i + 1] << 8));
  }
  return units;
}

Bytes GbkToUtf16(const Text& text, bool dropTerminator) {
  if (text.empty()) {
    return {};
  }
  const int count = MultiByteToWideChar(kCodePage936, 0, text.c_str(), -1, nullptr, 0);
  if (count == 0) {
    return {};
  }
  const int unitBytes = static_cast<int>(sizeof(char16_t));
  Bytes buffer = ZeroBytes(unitBytes * count);
  MultiByteToWideChar(kCodePage936, 0, text.c_str(), -1, reinterpret_cast<char16_t*>(buffer.data()),
                      count);
  if (dropTerminator) {
    return LeftBytes(buffer, unitBytes * (count - 1));
  }
  return buffer;
}

Text Utf16ToGbk(const Bytes& bytes) {
  const std::u16string units = CodeUnits(bytes);
  // Beyond what the system function can be handed: a failed size query.
  if (units.size() > static_cast<std::size_t>(INT_MAX)) {
    return {};
  }
  // The length is passed explicitly, so the units need no terminator.
  const int n = static_cast<int>(units.size());
  const int size = WideCharToMultiByte(kCodePage936, WC_COMPOSITECHECK, units.data(), n, nullptr, 0,
                                       nullptr, nullptr);
  // Also the way out for no units at all, since the system function rejects a length of 0.
  if (size == 0) {
    return {};
  }
  std::string buffer(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(kCodePage936, WC_COMPOSITECHECK, units.data(), n, buffer.data(), size,
                      nullptr, nullptr);
  return Text(std::string_view(buffer));
}

}  // namespace zandrel
