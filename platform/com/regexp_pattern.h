// The script engines' pattern language, rewritten into an equivalent PCRE2 pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

enum class LineAnchors {
  kSubject,   // ^ and $ match only at the start and the very end of the subject
  kEachLine,  // ^ also after each LF and CR, $ also before each
};

struct PcrePattern {
  std::u16string text;
  int groupCount = 0;
};

// Nullopt when the pattern is not valid in the script engines' language, or uses what it does not
// have (lookbehind, inline flags, named groups, possessive quantifiers). Every literal is written
// as an escape, so nothing of PCRE2's own syntax can pass through.
std::optional<PcrePattern> TranslatePattern(std::u16string_view pattern, LineAnchors anchors);

}  // namespace zandrel
