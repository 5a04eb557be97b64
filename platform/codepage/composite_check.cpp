// Base + non-spacing mark composition over ICU's NFC composition pairs.
#include "platform/codepage/composite_check.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "platform/text/fatal.h"

namespace zandrel::gbk {
namespace {

// Ranges that hold no non-spacing mark: below the combining diacritical marks, the unified
// ideographs, Hangul syllables, private use and the compatibility ideographs. Checking them first
// keeps Chinese text away from the character database.
bool CannotBeMark(char16_t unit) {
  return unit < 0x0300 || (unit >= 0x3400 && unit < 0xA000) || (unit >= 0xAC00 && unit < 0xD800) ||
         (unit >= 0xE000 && unit < 0xFB00);
}

bool IsNonSpacingMark(UChar32 c) {
  return !(U_IS_BMP(c) && CannotBeMark(static_cast<char16_t>(c))) &&
         u_charType(c) == U_NON_SPACING_MARK;
}

// Whether any unit after the first might be a mark that composes; most texts have none.
bool MayCompose(std::u16string_view units) {
  for (std::size_t i = 1; i < units.size(); ++i) {
    if (CannotBeMark(units[i])) {
      continue;
    }
    std::size_t at = i;
    UChar32 c;
    U16_NEXT(units.data(), at, units.size(), c);
    if (IsNonSpacingMark(c)) {
      return true;
    }
  }
  return false;
}

const UNormalizer2* Composer() {
  static const UNormalizer2* const composer = [] {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
    if (U_FAILURE(error) || nfc == nullptr) {
      FatalError("ICU has no NFC data");
    }
    return nfc;
  }();
  return composer;
}

void AppendCodePoint(std::u16string& out, UChar32 c) {
  if (U_IS_BMP(c)) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

}  // namespace

std::optional<std::u16string> ComposeMarks(std::u16string_view units, bool (*accept)(char32_t)) {
  if (!MayCompose(units)) {
    return std::nullopt;
  }
  const UNormalizer2* composer = Composer();
  // Until the first composition the output equals the input, so positions are shared and
  // nothing is copied.
  std::optional<std::u16string> out;
  auto outputSize = [&](std::size_t inputPosition) { return out ? out->size() : inputPosition; };
  UChar32 base = U_SENTINEL;
  std::size_t baseAt = 0;
  std::size_t i = 0;
  const std::size_t n = units.size();
  while (i < n) {
    const std::size_t start = i;
    UChar32 c;
    U16_NEXT(units.data(), i, n, c);
    if (base >= 0 && IsNonSpacingMark(c)) {
      const UChar32 composed = unorm2_composePair(composer, base, c);
      if (composed >= 0 && accept(static_cast<char32_t>(composed))) {
        if (!out) {
          out.emplace(units.substr(0, baseAt));
        } else {
          out->resize(baseAt);
        }
        AppendCodePoint(*out, composed);
        base = composed;
        continue;
      }
      // A mark that does not compose ends what the base can take.
      base = U_SENTINEL;
    } else {
      base = c;
      baseAt = outputSize(start);
    }
    if (out) {
      AppendCodePoint(*out, c);
    }
  }
  return out;
}

}  // namespace zandrel::gbk
