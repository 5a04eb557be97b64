// The GBK/UTF-16 conversions on any input. Input: one byte of flags, two bytes of output
// capacity (0 is the size query), then the payload: GBK bytes or UTF-16 little-endian units.
#include <unicode/ucnv.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/text/free_with.h"
#include "web/gbk_utf16.h"

namespace {

using namespace zandrel;

// Checks that the GBK and UTF-16 conversions keep their promises on arbitrary input. The entry
// point splits the input into flags, capacity and payload and picks a direction; each direction
// asks for the size, converts into a buffer of the fuzzed capacity and compares the two answers.
// The GBK side also compares with ICU and converts back. Expect aborts on the first broken
// property, so that the fuzzer records the input as a crash.
void Expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The whole input through ICU's converter in one call: what decoding must give.
std::u16string ReferenceDecode(std::string_view bytes) {
  using Converter = std::unique_ptr<UConverter, FreeWith<ucnv_close>>;
  // Opened once per thread and reused, since opening a converter for each input would be slow;
  // ucnv_toUChars resets it, so no state carries over from the last input.
  static thread_local Converter converter = [] {
    UErrorCode error = U_ZERO_ERROR;
    Converter opened(ucnv_open("windows-936-2000", &error));
    Expect(U_SUCCESS(error), "the reference converter opens");
    return opened;
  }();
  // One unit per byte is the most the decoding gives, and the extra one leaves room for ICU's
  // terminator. The returned length leaves that terminator out, so the resize below drops it.
  std::u16string wide(bytes.size() + 1, u'\0');
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &error);
  Expect(U_SUCCESS(error), "the reference conversion succeeds");
  wide.resize(static_cast<std::size_t>(n));
  return wide;
}

// A buffer of exactly `capacity` units on the heap, so that a write past it is caught.
template <typename Unit>
std::unique_ptr<Unit[]> Buffer(int capacity) {
  // Capacity 0 still allocates one unit, but callers then pass null instead of this pointer.
  return std::make_unique<Unit[]>(static_cast<std::size_t>(capacity > 0 ? capacity : 1));
}

// U+FFFD stands where bytes could not be decoded; the original bytes are lost there, so round
// trips are checked only without it.
bool HasReplacement(std::u16string_view wide) {
  return wide.find(u'\uFFFD') != wide.npos;
}

// `nulTerminated`: the input up to its first NUL, read with length -1, the NUL counted.
void FuzzGbk(std::string_view payload, bool nulTerminated, int capacity) {
  const std::string input(nulTerminated ? Text(payload).str() : std::string(payload));
  const int length = nulTerminated ? -1 : static_cast<int>(input.size());
  // With length -1 the terminator is converted too, so the reference takes it in: "ab" gives 3
  // units, not 2.
  const std::u16string expected =
      ReferenceDecode(nulTerminated ? std::string_view(input.c_str(), input.size() + 1) : input);
  const int count = MultiByteToWideChar(kCodePage936, 0, input.c_str(), length, nullptr, 0);
  Expect(static_cast<std::size_t>(count) == expected.size(), "the size query counts the units");

  auto wide = Buffer<char16_t>(capacity);
  const int written = MultiByteToWideChar(kCodePage936, 0, input.c_str(), length,
                                          capacity == 0 ? nullptr : wide.get(), capacity);
  if (capacity == 0) {
    Expect(written == count, "a query answers the same twice");
  } else if (capacity < count) {
    Expect(written == 0, "a buffer too small fails");
  } else {
    Expect(written == count, "the conversion writes what the query counted");
    Expect(std::u16string_view(wide.get(), static_cast<std::size_t>(written)) == expected,
           "the conversion gives what ICU gives");
  }

  if (!HasReplacement(expected)) {
    // A round trip gives back as many bytes as went in, plus the NUL in terminated mode, so this
    // size always suffices for a correct result.
    std::string back(input.size() + 1, '\0');
    const int size = WideCharToMultiByte(kCodePage936, 0, expected.data(), count, back.data(),
                                         static_cast<int>(back.size()), nullptr, nullptr);
    const std::size_t original = input.size() + (nulTerminated ? 1 : 0);
    Expect(std::string_view(back.data(), static_cast<std::size_t>(size)) ==
               std::string_view(input.c_str(), original),
           "valid GBK round-trips");
  }

  const Text text(input);
  const Bytes utf16 = GbkToUtf16(text);
  Expect(text.empty() ? utf16.empty() : utf16.size() >= 2, "the terminator is there");
  // Decoded afresh because Text ends at the first NUL, while `expected` may cover bytes beyond it.
  if (!HasReplacement(ReferenceDecode(text.view()))) {
    Expect(Utf16ToGbk(utf16) == text, "valid GBK round-trips through UTF-16 bytes");
    Expect(TextFromUtf8(Utf8FromText(text)) == text, "valid GBK round-trips through UTF-8");
  }
}

void FuzzUtf16(std::string_view payload, std::uint8_t flags, int capacity) {
  // An odd last byte is dropped: 5 payload bytes make 2 units.
  std::u16string units(payload.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The casts to uint8_t matter where char is signed: a low byte of 0x80 or more would otherwise
    // sign-extend over the high byte. Bytes 2D 4E give 0x4E2D.
    units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(payload[2 * i]) |
                                     static_cast<std::uint8_t>(payload[2 * i + 1]) << 8);
  }
  const int n = static_cast<int>(units.size());
  const std::uint32_t conversionFlags = (flags & 2) != 0 ? WC_COMPOSITECHECK : 0;
  // The replacement is itself two bytes long, so the bound of 2 * n below holds with it as well.
  const char* defaultChar = (flags & 4) != 0 ? "\xA1\xF9" : nullptr;
  bool queryUsedDefault = false;
  const int size = WideCharToMultiByte(kCodePage936, conversionFlags, units.data(), n, nullptr, 0,
                                       defaultChar, &queryUsedDefault);
  Expect(n == 0 ? size == 0 : size > 0, "only empty input gives nothing");
  Expect(size <= 2 * n, "at most two bytes per unit");

  auto bytes = Buffer<char>(capacity);
  bool usedDefault = false;
  const int written = WideCharToMultiByte(kCodePage936, conversionFlags, units.data(), n,
                                          capacity == 0 ? nullptr : bytes.get(), capacity,
                                          defaultChar, &usedDefault);
  if (capacity == 0) {
    Expect(written == size, "a query answers the same twice");
  } else if (capacity < size) {
    Expect(written == 0, "a buffer too small fails");
  } else {
    Expect(written == size, "the conversion writes what the query counted");
    Expect(usedDefault == queryUsedDefault, "query and conversion agree on the default");
  }

  const Bytes utf16(payload.data(), payload.size());
  const Text gbk = Utf16ToGbk(utf16);
  // `bytes` can serve as the expected answer only if the call above used the composite check
  // without a custom default and had room for the whole result.
  if (conversionFlags != 0 && defaultChar == nullptr && capacity >= size && size > 0) {
    Expect(gbk == Text(std::string_view(bytes.get(), static_cast<std::size_t>(size))),
           "Utf16ToGbk gives the conversion up to its first NUL");
  }
  (void)TextFromU16String(units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 3;
  if (size < kHead) {
    return 0;
  }
  const std::uint8_t flags = data[0];
  // Little-endian, from 0 to 65535 and so never negative: bytes 04 01 give 4 + 256 = 260.
  const int capacity = data[1] | data[2] << 8;
  const std::string_view payload(reinterpret_cast<const char*>(data + kHead), size - kHead);
  if ((flags & 1) == 0) {
    // MultiByteToWideChar treats a length of 0 as an error, so an empty payload is left out here;
    // the UTF-16 side accepts one and expects size 0.
    if (!payload.empty()) {
      FuzzGbk(payload, (flags & 2) != 0, capacity);
    }
  } else {
    FuzzUtf16(payload, flags, capacity);
  }
  return 0;
}
