// ICU's "windows-936-2000" converter, one per thread since a UConverter keeps state.
#include "platform/codepage/gbk_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>

#include <array>
#include <memory>

#include "platform/text/fatal.h"

namespace zandrel::gbk {
namespace {

// Windows' own table for code page 936: 0x80 is the euro sign, 0xFF and the user-defined
// areas are private-use characters.
constexpr const char* kConverterName = "windows-936-2000";
constexpr char16_t kReplacementCharacter = 0xFFFD;

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterHandle = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's own substitute would give U+001A for some single bytes; invalid input always reads as
// U+FFFD here.
void OnInvalidGbk(const void* /*context*/, UConverterToUnicodeArgs* args, const char* /*codeUnits*/,
                  int32_t /*length*/, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) {
    return;
  }
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacementCharacter, 1, 0, error);
}

// One substitute per UTF-16 code unit, so a character beyond the BMP gives two, as the
// table-driven code pages of Windows do.
void OnUnmappable(const void* context, UConverterFromUnicodeArgs* args, const UChar* /*codeUnits*/,
                  int32_t length, UChar32 /*codePoint*/, UConverterCallbackReason reason,
                  UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) {
    return;
  }
  auto* substitute = static_cast<Substitute*>(const_cast<void*>(context));
  substitute->used = true;
  *error = U_ZERO_ERROR;
  for (int32_t i = 0; i < length && U_SUCCESS(*error); ++i) {
    ucnv_cbFromUWriteBytes(args, substitute->bytes.data(),
                           static_cast<int32_t>(substitute->bytes.size()), 0, error);
  }
}

ConverterHandle OpenConverter() {
  UErrorCode error = U_ZERO_ERROR;
  ConverterHandle converter(ucnv_open(kConverterName, &error));
  if (U_FAILURE(error) || converter == nullptr) {
    FatalError("ICU has no windows-936-2000 converter");
  }
  // Best fit, as Windows converts when no flag forbids it.
  ucnv_setFallback(converter.get(), true);
  ucnv_setToUCallBack(converter.get(), OnInvalidGbk, nullptr, nullptr, nullptr, &error);
  if (U_FAILURE(error)) {
    FatalError("cannot set up the code page 936 converter");
  }
  return converter;
}

UConverter* ThreadConverter() {
  thread_local ConverterHandle converter = OpenConverter();
  return converter.get();
}

// Runs one whole conversion. `Step` converts from where the source stands into [target, limit)
// and reports overflow as ICU does; counting alone goes through a scratch buffer.
template <typename Unit, typename Step>
std::ptrdiff_t Convert(Unit* out, std::size_t capacity, Step step) {
  std::array<Unit, 8192> scratch;
  std::ptrdiff_t count = 0;
  for (;;) {
    Unit* target = out != nullptr ? out + count : scratch.data();
    Unit* limit = out != nullptr ? out + capacity : scratch.data() + scratch.size();
    Unit* start = target;
    UErrorCode error = U_ZERO_ERROR;
    step(&target, limit, &error);
    count += target - start;
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      if (out != nullptr) {
        return -1;
      }
      continue;
    }
    if (U_FAILURE(error)) {
      FatalError("code page 936 conversion failed");
    }
    return count;
  }
}

}  // namespace

bool Holds(char32_t codePoint) {
  // Built once and frozen: a frozen set may be read from any thread.
  static const USet* const held = [] {
    USet* set = uset_openEmpty();
    UErrorCode error = U_ZERO_ERROR;
    ConverterHandle converter = OpenConverter();
    ucnv_getUnicodeSet(converter.get(), set, UCNV_ROUNDTRIP_SET, &error);
    if (U_FAILURE(error)) {
      FatalError("cannot read the characters of code page 936");
    }
    uset_freeze(set);
    return set;
  }();
  return uset_contains(held, static_cast<UChar32>(codePoint));
}

std::ptrdiff_t DecodeGbk(std::string_view bytes, char16_t* out, std::size_t capacity) {
  UConverter* converter = ThreadConverter();
  ucnv_resetToUnicode(converter);
  const char* source = bytes.data();
  const char* sourceLimit = bytes.data() + bytes.size();
  return Convert(out, capacity, [&](char16_t** target, char16_t* limit, UErrorCode* error) {
    ucnv_toUnicode(converter, target, limit, &source, sourceLimit, nullptr, true, error);
  });
}

std::ptrdiff_t EncodeGbk(std::u16string_view units, char* out, std::size_t capacity,
                         Substitute& substitute) {
  UConverter* converter = ThreadConverter();
  ucnv_resetFromUnicode(converter);
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, OnUnmappable, &substitute, nullptr, nullptr, &error);
  if (U_FAILURE(error)) {
    FatalError("cannot set up the code page 936 converter");
  }
  const char16_t* source = units.data();
  const char16_t* sourceLimit = units.data() + units.size();
  return Convert(out, capacity, [&](char** target, char* limit, UErrorCode* error) {
    ucnv_fromUnicode(converter, target, limit, &source, sourceLimit, nullptr, true, error);
  });
}

}  // namespace zandrel::gbk
