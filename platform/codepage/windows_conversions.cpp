// MultiByteToWideChar and WideCharToMultiByte for code page 936, with Windows' two-call contract.
#include <climits>
#include <cstring>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/codepage/composite_check.h"
#include "platform/codepage/gbk_converter.h"

namespace zandrel {
namespace {

// What Windows checks before converting: a known code page and flags, an input, sane lengths.
bool ValidCall(unsigned codePage, std::uint32_t flags, std::uint32_t allowedFlags,
               const void* input, int inputLength, const void* output, int outputCapacity) {
  return codePage == kCodePage936 && (flags & ~allowedFlags) == 0 && input != nullptr &&
         inputLength != 0 && inputLength >= -1 && outputCapacity >= 0 &&
         (outputCapacity == 0 || output != nullptr);
}

// The answer Windows gives: the count, or 0 when the output did not fit or would not fit an int.
int Answer(std::ptrdiff_t count) {
  return count < 0 || count > INT_MAX ? 0 : static_cast<int>(count);
}

// A default character of code page 936 is one byte, or a lead byte and its trail byte.
std::string_view DefaultCharacter(const char* defaultChar) {
  if (defaultChar == nullptr) {
    return "?";
  }
  const auto lead = static_cast<unsigned char>(defaultChar[0]);
  const bool doubleByte = lead >= 0x81 && lead <= 0xFE && defaultChar[1] != '\0';
  return {defaultChar, doubleByte ? 2u : 1u};
}

}  // namespace

int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* multiByte,
                        int multiByteLength, char16_t* wide, int wideCapacity) {
  if (!ValidCall(codePage, flags, 0, multiByte, multiByteLength, wide, wideCapacity)) {
    return 0;
  }
  const std::size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1
                                                   : static_cast<std::size_t>(multiByteLength);
  return Answer(gbk::DecodeGbk({multiByte, length}, wideCapacity == 0 ? nullptr : wide,
                               static_cast<std::size_t>(wideCapacity)));
}

int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* wide,
                        int wideLength, char* multiByte, int multiByteCapacity,
                        const char* defaultChar, bool* usedDefault) {
  if (!ValidCall(codePage, flags, WC_COMPOSITECHECK, wide, wideLength, multiByte,
                 multiByteCapacity)) {
    return 0;
  }
  std::u16string_view units(wide, wideLength == -1 ? std::char_traits<char16_t>::length(wide) + 1
                                                   : static_cast<std::size_t>(wideLength));
  std::optional<std::u16string> composed;
  if ((flags & WC_COMPOSITECHECK) != 0) {
    composed = gbk::ComposeMarks(units, gbk::Holds);
    if (composed) {
      units = *composed;
    }
  }
  gbk::Substitute substitute{.bytes = DefaultCharacter(defaultChar)};
  const int answer =
      Answer(gbk::EncodeGbk(units, multiByteCapacity == 0 ? nullptr : multiByte,
                            static_cast<std::size_t>(multiByteCapacity), substitute));
  if (usedDefault != nullptr) {
    *usedDefault = substitute.used;
  }
  return answer;
}

}  // namespace zandrel
