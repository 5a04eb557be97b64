// Resolving a page's charset name to an ICU converter, and decoding bytes with it.
#include "platform/com/stream_charset.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/com/dispatch.h"

namespace zandrel {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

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
    if (MemberIs(charsetName, label)) {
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

std::optional<std::u16string> DecodeByConverter(const std::string& converterName,
                                                std::string_view bytes) {
  ConverterPtr converter = OpenConverter(converterName);
  if (converter == nullptr) {
    return std::nullopt;
  }
  if (ucnv_getType(converter.get()) == UCNV_UTF8 && bytes.starts_with(kUtf8Bom)) {
    bytes.remove_prefix(kUtf8Bom.size());
  }
  const std::size_t bound = bytes.size() * kUnitsPerByte + kSlackUnits;
  std::u16string text(bytes.size() + kSlackUnits, u'\0');
  std::size_t written = 0;
  const char* source = bytes.data();
  const char* sourceEnd = bytes.data() + bytes.size();
  for (;;) {
    UChar* target = text.data() + written;
    UChar* const targetStart = target;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, text.data() + text.size(), &source, sourceEnd, nullptr,
                   /*flush=*/true, &status);
    written += static_cast<std::size_t>(target - targetStart);
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status)) {
        return std::nullopt;
      }
      break;
    }
    if (text.size() >= bound) {
      return std::nullopt;
    }
    text.resize(std::min(bound, text.size() * 2));
  }
  text.resize(written);
  return text;
}

}  // namespace zandrel
