// Resolving a page's charset name to an ICU converter, and decoding bytes with it.
#include "platform/com/stream_charset.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/codepage/codepage.h"
#include "platform/text/characters.h"
#include "platform/text/free_with.h"

namespace zandrel {
namespace {

using ConverterPtr = std::unique_ptr<UConverter, FreeWith<ucnv_close>>;

// The web reads every one of these as GBK; ICU would take some of them as plain GB 2312, which
// loses the characters GBK added.
constexpr std::array<std::string_view, 9> kGbkLabels = {"chinese", "csgb2312",  "csiso58gb231280",
                                                        "gb2312",  "gb_2312",   "gb_2312-80",
                                                        "gbk",     "iso-ir-58", "x-gbk"};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Decoding may give a little more than one code unit per byte (a surrogate pair, a
// substitution); anything past this bound is refused rather than grown without end.
constexpr std::size_t kUnitsPerByte = 2;
constexpr std::size_t kSlackUnits = 16;

// ICU reads options (",version=…", ",locale=…") and an empty name means its default converter:
// a page's name may hold neither.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 64) {
    return false;
  }
  for (char c : name) {
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-' && c != '_' && c != '.' && c != ':' && c != '+') {
      return false;
    }
  }
  return true;
}

bool KnownToWebStandards(const std::string& name) {
  for (const char* standard : {"IANA", "MIME"}) {
    UErrorCode status = U_ZERO_ERROR;
    if (ucnv_getStandardName(name.c_str(), standard, &status) != nullptr && U_SUCCESS(status)) {
      return true;
    }
  }
  return false;
}

ConverterPtr OpenConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) {
    converter.reset();
  }
  return converter;
}

}  // namespace

std::optional<std::string> StreamConverterFor(std::string_view charsetName) {
  for (std::string_view label : kGbkLabels) {
    if (characters::SameIgnoringAsciiCase(charsetName, label)) {
      return std::string(kDefaultStreamConverter);
    }
  }
  if (!PlainName(charsetName)) {
    return std::nullopt;
  }
  std::string name(charsetName);
  if (!KnownToWebStandards(name) || OpenConverter(name) == nullptr) {
    return std::nullopt;
  }
  return name;
}

namespace {

// How many UTF-16 code units one call to the converter gives at most.
constexpr std::size_t kPieceUnits = 8192;

// `bytes` decoded by the converter, handed to `take` in pieces as they come; false when the
// converter cannot be opened, fails, or gives more than the bound.
template <typename Take>
bool DecodeInPieces(const std::string& converterName, std::string_view bytes, Take take) {
  ConverterPtr converter = OpenConverter(converterName);
  if (converter == nullptr) {
    return false;
  }
  if (ucnv_getType(converter.get()) == UCNV_UTF8 && bytes.starts_with(kUtf8Bom)) {
    bytes.remove_prefix(kUtf8Bom.size());
  }
  const std::size_t bound = bytes.size() * kUnitsPerByte + kSlackUnits;
  std::array<UChar, kPieceUnits> piece;
  std::size_t written = 0;
  const char* source = bytes.data();
  const char* sourceEnd = bytes.data() + bytes.size();
  for (;;) {
    UChar* target = piece.data();
    UErrorCode status = U_ZERO_ERROR;
    // The whole rest of the input is given every time, so each call may flush.
    ucnv_toUnicode(converter.get(), &target, piece.data() + piece.size(), &source, sourceEnd,
                   nullptr, /*flush=*/true, &status);
    const auto count = static_cast<std::size_t>(target - piece.data());
    written += count;
    if (written > bound || (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)) {
      return false;
    }
    take(std::u16string_view(piece.data(), count));
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      return true;
    }
  }
}

}  // namespace

std::optional<std::u16string> DecodeByConverter(const std::string& converterName,
                                                std::string_view bytes) {
  std::u16string text;
  // At most a unit a byte from most charsets; reserved, not written, so what stays unused costs
  // no memory.
  text.reserve(bytes.size() + kSlackUnits);
  if (!DecodeInPieces(converterName, bytes,
                      [&text](std::u16string_view units) { text.append(units); })) {
    return std::nullopt;
  }
  return text;
}

std::optional<Text> DecodeByConverterToGbk(const std::string& converterName,
                                           std::string_view bytes) {
  // A GBK text is seldom longer than the bytes it was decoded from (never from UTF-8).
  TextFromU16Pieces gbk(bytes.size());
  if (!DecodeInPieces(converterName, bytes,
                      [&gbk](std::u16string_view units) { gbk.Add(units); })) {
    return std::nullopt;
  }
  return std::move(gbk).Finish();
}

}  // namespace zandrel
