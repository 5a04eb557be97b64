// Split: empty parts, a trailing delimiter, maxParts and character boundaries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Cuts texts at a delimiter and compares the parts, in order, with the expected lists. Strings
// copies the parts into plain strings so that a whole list can be compared at once, empty parts
// included.
std::vector<std::string> Strings(const TextArray& parts) {
  std::vector<std::string> strings;
  for (const Text& part : parts) {
    strings.push_back(part.str());
  }
  return strings;
}

struct SplitCase {
  const char* name;
  const char* text;
  const char* delimiter;
  // No value means no limit; 0 and negative values give an empty list, even with an empty
  // delimiter.
  std::optional<int> maxParts;
  std::vector<std::string> expected;
};

// An empty part is kept except after a trailing delimiter: ,a,,b, gives four parts, not five. The
// limit drops the remainder instead of joining it to the last part, so a,b,c with 2 gives a and b.
// Matching runs from the left, so a::b:::c leaves :c as its last part.
TEST(Split, CutsAtEveryDelimiter) {
  const SplitCase cases[] = {
      {"plain", "a,b,c", ",", std::nullopt, {"a", "b", "c"}},
      {"leading, doubled and trailing delimiters", ",a,,b,", ",", std::nullopt, {"", "a", "", "b"}},
      {"only a delimiter", ",", ",", std::nullopt, {""}},
      {"no delimiter", "abc", ",", std::nullopt, {"abc"}},
      {"empty text", "", ",", std::nullopt, {}},
      {"empty delimiter", "a,b", "", std::nullopt, {"a,b"}},
      {"empty delimiter, no parts allowed", "a,b", "", 0, {}},
      {"first two parts, rest dropped", "a,b,c", ",", 2, {"a", "b"}},
      {"one part", "a,b,c", ",", 1, {"a"}},
      {"more parts allowed than there are", "a,b,c", ",", 5, {"a", "b", "c"}},
      {"maxParts 0", "a,b,c", ",", 0, {}},
      {"negative maxParts", "a,b,c", ",", -1, {}},
      {"the limit reached on empty parts", ",,,", ",", 2, {"", ""}},
      {"longer delimiter", "a::b:::c", "::", std::nullopt, {"a", "b", ":c"}},
      {"letter case counts", "aXbxc", "x", std::nullopt, {"aXb", "c"}},
      {"a second byte is not a delimiter", "\xB0,a,b", ",", std::nullopt, {"\xB0,a", "b"}},
      {"double-byte delimiter",
       "a\xA1\xA1"
       "b",
       "\xA1\xA1",
       std::nullopt,
       {"a", "b"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Strings(Split(c.text, c.delimiter, c.maxParts)), c.expected);
  }
}

TEST(Split, DefaultsToCommaWithoutLimit) {
  // The semicolon stays inside the second part, which shows that the comma is the sole default
  // delimiter.
  EXPECT_EQ(Strings(Split("a,b;c")), (std::vector<std::string>{"a", "b;c"}));
}

}  // namespace
}  // namespace zandrel
