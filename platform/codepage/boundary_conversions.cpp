// Conversions at the layers' boundaries: GBK Text to and from UTF-16 and UTF-8.
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/codepage/gbk_converter.h"
#include "platform/text/fatal.h"

namespace zandrel {
namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;
// How many UTF-16 code units TextFromU16Pieces hands to the converter in one call.
constexpr std::size_t kPieceUnits = 8192;

// A GBK byte gives at most one UTF-16 code unit, a code unit at most two GBK bytes (a lone
// surrogate gives one '?'), so one allocation of the upper bound does.
std::u16string DecodeWhole(std::string_view bytes) {
  std::u16string wide(bytes.size(), u'\0');
  const std::ptrdiff_t count = gbk::DecodeGbk(bytes, wide.data(), wide.size());
  if (count < 0) {
    FatalError("GBK decoding overran its bound");
  }
  wide.resize(static_cast<std::size_t>(count));
  return wide;
}

}  // namespace

std::u16string U16StringFromText(const Text& text) {
  return DecodeWhole(text.view());
}

Text TextFromU16String(std::u16string_view utf16) {
  // One byte a unit is exact for ASCII; double-byte text grows the buffer once.
  TextFromU16Pieces pieces(utf16.size());
  pieces.Add(utf16);
  return std::move(pieces).Finish();
}

TextFromU16Pieces::TextFromU16Pieces(std::size_t expectedBytes) {
  bytes_.reserve(expectedBytes);
}

bool TextFromU16Pieces::Add(std::u16string_view units) {
  if (ended_) {
    return false;
  }
  const std::size_t nul = units.find(u'\0');
  ended_ = nul != std::u16string_view::npos;
  units = units.substr(0, nul);
  if (!held_.empty() && !units.empty()) {
    if (U16_IS_TRAIL(units.front())) {
      held_.push_back(units.front());
      units.remove_prefix(1);
    }
    Encode(held_);
    held_.clear();
  }
  if (!ended_ && !units.empty() && U16_IS_LEAD(units.back())) {
    held_.push_back(units.back());
    units.remove_suffix(1);
  }
  while (!units.empty()) {
    std::size_t n = std::min(units.size(), kPieceUnits);
    if (n < units.size() && U16_IS_LEAD(units[n - 1])) {
      --n;
    }
    Encode(units.substr(0, n));
    units.remove_prefix(n);
  }
  return !ended_;
}

Text TextFromU16Pieces::Finish() && {
  if (!held_.empty()) {
    Encode(held_);
  }
  return Text(std::move(bytes_));
}

// Through a small buffer that stays in the cache: the text is written once, never zero-filled.
void TextFromU16Pieces::Encode(std::u16string_view units) {
  // A code unit gives at most two GBK bytes.
  char piece[2 * (kPieceUnits + 1)];
  gbk::Substitute substitute;
  const std::ptrdiff_t count = gbk::EncodeGbk(units, piece, sizeof piece, substitute);
  if (count < 0) {
    FatalError("GBK encoding overran its bound");
  }
  bytes_.append(piece, static_cast<std::size_t>(count));
}

std::string Utf8FromText(const Text& text) {
  const std::u16string wide = DecodeWhole(text.view());
  std::string utf8;
  // Every UTF-16 code unit gives at most three UTF-8 bytes.
  utf8.reserve(3 * wide.size());
  const auto length = static_cast<std::int64_t>(wide.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(wide.data(), i, length, c);
    if (U_IS_SURROGATE(c)) {
      c = kReplacementCharacter;
    }
    char bytes[U8_MAX_LENGTH];
    std::int32_t size = 0;
    U8_APPEND_UNSAFE(bytes, size, c);
    utf8.append(bytes, static_cast<std::size_t>(size));
  }
  return utf8;
}

Text TextFromUtf8(std::string_view utf8) {
  std::u16string wide;
  // Every UTF-8 byte gives at most one UTF-16 code unit.
  wide.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int64_t>(utf8.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      c = kReplacementCharacter;
    }
    if (U_IS_BMP(c)) {
      wide.push_back(static_cast<char16_t>(c));
    } else {
      wide.push_back(static_cast<char16_t>(U16_LEAD(c)));
      wide.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  return TextFromU16String(wide);
}

}  // namespace zandrel
