// ICU's "windows-936-2000" converter, one per thread since a UConverter keeps state.
#include "platform/codepage/gbk_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/text/fatal.h"
#include "platform/text/free_with.h"

namespace zandrel::gbk {
namespace {

// Windows' own table for code page 936: 0x80 is the euro sign, 0xFF and the user-defined
// areas are private-use characters.
constexpr const char* kConverterName = "windows-936-2000";
constexpr char16_t kReplacementCharacter = 0xFFFD;

using ConverterHandle = std::unique_ptr<UConverter, FreeWith<ucnv_close>>;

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

constexpr std::size_t kCopyBlock = 16;

// The caller's buffer never overlaps the input (gbk_converter.h).
template <typename Source, typename Unit>
void CopyBlock(const Source* __restrict from, Unit* __restrict to) {
  for (std::size_t i = 0; i < kCopyBlock; ++i) {
    to[i] = static_cast<Unit>(from[i]);
  }
}

// Where converted units go: into the caller's buffer, or, with none, only counted.
template <typename Unit>
class Output {
 public:
  Output(Unit* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  // -1 once the caller's buffer was too small.
  std::ptrdiff_t Result() const { return overflow_ ? -1 : static_cast<std::ptrdiff_t>(count_); }

  // ASCII is the same in code page 936 and UTF-16.
  template <typename Source>
  void AppendAscii(const Source* source, std::size_t n) {
    if (overflow_) {
      return;
    }
    if (out_ != nullptr) {
      if (n > capacity_ - count_) {
        overflow_ = true;
        return;
      }
      Unit* target = out_ + count_;
      std::size_t i = 0;
      // In blocks of a fixed size, which the compiler turns into vector code.
      for (; n - i >= kCopyBlock; i += kCopyBlock) {
        CopyBlock(source + i, target + i);
      }
      for (; i < n; ++i) {
        target[i] = static_cast<Unit>(source[i]);
      }
    }
    count_ += n;
  }

  // `step` converts from where its source stands into [target, limit) and reports overflow as
  // ICU does; counting alone goes through a scratch buffer, in rounds.
  template <typename Step>
  void Convert(Step step) {
    while (!overflow_) {
      Unit* target = out_ != nullptr ? out_ + count_ : scratch_.data();
      Unit* limit = out_ != nullptr ? out_ + capacity_ : scratch_.data() + scratch_.size();
      Unit* start = target;
      UErrorCode error = U_ZERO_ERROR;
      step(&target, limit, &error);
      count_ += static_cast<std::size_t>(target - start);
      if (error == U_BUFFER_OVERFLOW_ERROR) {
        if (out_ != nullptr) {
          overflow_ = true;
          return;
        }
        continue;
      }
      if (U_FAILURE(error)) {
        FatalError("code page 936 conversion failed");
      }
      return;
    }
  }

 private:
  Unit* out_;
  std::size_t capacity_;
  std::size_t count_ = 0;
  bool overflow_ = false;
  std::array<Unit, 4096> scratch_;
};

// Long ASCII runs are copied unit for unit; only the rest goes through ICU, which costs far more
// per unit. Short runs stay with their neighbours, where a call into ICU would cost more.
constexpr std::size_t kLongAsciiRun = 32;

// Runs are looked for a block of two words at a time, so that text with few of them, double-byte
// text above all, costs little more to scan than its loads. A long run holds at least one block
// wherever the blocks begin.
constexpr std::size_t kBlockBytes = 2 * sizeof(std::uint64_t);
static_assert(2 * kBlockBytes <= kLongAsciiRun);

// The bits of a word that are set where one of its units is 0x80 or above.
template <typename Unit>
constexpr std::uint64_t kHighBits = sizeof(Unit) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;

// Whether the block of units at `units` is all ASCII.
template <typename Unit>
bool AsciiBlock(const Unit* units) {
  std::uint64_t words[2];
  std::memcpy(words, units, kBlockBytes);
  return ((words[0] | words[1]) & kHighBits<Unit>) == 0;
}

// Calls `ascii(begin, end)` for each long ASCII run and `other(begin, end)` for what lies between.
// Each piece starts and ends on a character boundary. A unit below 0x80 ends a character, as a
// character of its own or as the byte after a lead byte, which ICU reads with the lead byte whether
// or not it is a valid trail; so a run that follows a unit of 0x80 or above is taken from its
// second unit on, and the first goes with what comes before it.
template <typename Unit, typename Ascii, typename Other>
void Split(const Unit* units, std::size_t n, Ascii ascii, Other other) {
  constexpr std::size_t kBlockUnits = kBlockBytes / sizeof(Unit);
  std::size_t pending = 0;
  std::size_t i = 0;
  while (n - i >= kBlockUnits) {
    if (!AsciiBlock(units + i)) {
      i += kBlockUnits;
      continue;
    }
    std::size_t begin = i;
    while (begin > pending && units[begin - 1] < 0x80) {
      --begin;
    }
    std::size_t end = i + kBlockUnits;
    while (n - end >= kBlockUnits && AsciiBlock(units + end)) {
      end += kBlockUnits;
    }
    while (end < n && units[end] < 0x80) {
      ++end;
    }
    // `pending` is a boundary: the start, or the end of the last run.
    const std::size_t start = begin > pending ? begin + 1 : begin;
    if (end - start >= kLongAsciiRun) {
      if (pending < start) {
        other(pending, start);
      }
      ascii(start, end);
      pending = end;
    }
    i = end;
  }
  if (pending < n) {
    other(pending, n);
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
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  Output<char16_t> output(out, capacity);
  Split(
      data, bytes.size(),
      [&](std::size_t begin, std::size_t end) { output.AppendAscii(data + begin, end - begin); },
      [&](std::size_t begin, std::size_t end) {
        const char* source = bytes.data() + begin;
        const char* sourceLimit = bytes.data() + end;
        output.Convert([&](char16_t** target, char16_t* limit, UErrorCode* error) {
          ucnv_toUnicode(converter, target, limit, &source, sourceLimit, nullptr, true, error);
        });
      });
  return output.Result();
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
  Output<char> output(out, capacity);
  // Pieces meet only beside an ASCII unit, so a surrogate pair is never cut.
  Split(
      units.data(), units.size(),
      [&](std::size_t begin, std::size_t end) {
        output.AppendAscii(units.data() + begin, end - begin);
      },
      [&](std::size_t begin, std::size_t end) {
        const char16_t* source = units.data() + begin;
        const char16_t* sourceLimit = units.data() + end;
        output.Convert([&](char** target, char* limit, UErrorCode* error) {
          ucnv_fromUnicode(converter, target, limit, &source, sourceLimit, nullptr, true, error);
        });
      });
  return output.Result();
}

}  // namespace zandrel::gbk
