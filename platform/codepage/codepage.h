// Code page 936 (GBK) to and from UTF-16 in the shape of MultiByteToWideChar and
// WideCharToMultiByte, and the conversions the other layers use at their boundaries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace zandrel {

inline constexpr unsigned kCodePage936 = 936;
inline constexpr std::uint32_t WC_COMPOSITECHECK = 0x200;

// Windows' two-call contract: with `wideCapacity` 0 the answer is the number of UTF-16 code units
// needed; otherwise the number written, 0 on failure (unknown code page, buffer too small).
// `multiByteLength` -1 reads up to and including the terminating NUL. Invalid GBK never fails
// with flags 0: U+FFFD stands in its place. Other flags, a null or empty input and negative sizes
// fail with 0. In both functions the output never overlaps the input, as on Windows.
int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* multiByte,
                        int multiByteLength, char16_t* wide, int wideCapacity);

// With `multiByteCapacity` 0 the answer is the number of bytes needed (a NUL counted only where
// the input holds one). Flags 0 or WC_COMPOSITECHECK, which composes base + non-spacing mark where
// code page 936 holds the precomposed character (otherwise they stay apart). Characters without a
// best fit become `defaultChar` ('?' when null), once per UTF-16 code unit; `usedDefault`, when
// given, says whether that happened.
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* wide,
                        int wideLength, char* multiByte, int multiByteCapacity,
                        const char* defaultChar, bool* usedDefault);

// Boundary conversions (COM strings and Qt speak UTF-16, Linux file names and our sources UTF-8).
// Results stop at the first NUL, as Text does.
std::u16string U16StringFromText(const Text& text);
Text TextFromU16String(std::u16string_view utf16);

// TextFromU16String of UTF-16 that arrives in pieces, without the whole of it held at once: the
// text is what TextFromU16String of the pieces joined gives, a surrogate pair cut between two
// pieces included.
class TextFromU16Pieces {
 public:
  // `expectedBytes` sizes the text once; more is still taken.
  explicit TextFromU16Pieces(std::size_t expectedBytes);
  // False once a NUL has ended the text: nothing more is taken.
  bool Add(std::u16string_view units);
  Text Finish() &&;

 private:
  void Encode(std::u16string_view units);

  std::string bytes_;
  std::u16string held_;  // a lead surrogate whose trail may begin the next piece
  bool ended_ = false;
};

// Text and UTF-8, as Linux file names and our sources hold text: TextFromUtf8("请输入链接") is a
// text of the program, in the GBK bytes the program works in.
std::string Utf8FromText(const Text& text);
Text TextFromUtf8(std::string_view utf8);

}  // namespace zandrel
