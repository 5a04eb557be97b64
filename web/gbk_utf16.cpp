// GbkToUtf16 and Utf16ToGbk: the two-call pattern over the system's code-page conversions.
#include "web/gbk_utf16.h"

#include <climits>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// Shifting and masking fix the order whatever the machine's own: the unit 0x4E2D becomes 2D 4E.
Bytes LittleEndianBytes(const std::u16string& units) {
  std::vector<std::uint8_t> bytes(2 * units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return Bytes(std::move(bytes));
}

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
  // Without this, the empty text would come back as a lone terminator when `dropTerminator` is
  // false.
  if (text.empty()) {
    return {};
  }
  // Length -1 means reading up to the NUL and counting it, so "ab" gives 3.
  const int count = MultiByteToWideChar(kCodePage936, 0, text.c_str(), -1, nullptr, 0);
  if (count == 0) {
    return {};
  }
  std::u16string buffer(static_cast<std::size_t>(count), u'\0');
  MultiByteToWideChar(kCodePage936, 0, text.c_str(), -1, buffer.data(), count);
  // The count is at least 1 here and its last unit is the NUL; "ab" then yields 4 bytes instead of
  // 6.
  if (dropTerminator) {
    buffer.pop_back();
  }
  return LittleEndianBytes(buffer);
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
