// Trim, RemoveAllSpaces and Spaces: ASCII and full-width spaces, whole characters only.
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace zandrel {
namespace {

// Checks how spaces are trimmed, removed and made in text that mixes ASCII with two-byte
// characters. Each row gives one input and two expected results, and both functions get the
// untouched input, so neither result depends on the other. Spaces, which builds text from a count,
// has its own test.
struct SpacesCase {
  const char* name;
  const char* text;
  const char* trimmed;
  const char* withoutSpaces;
};

// Bytes are paired from the left before a space is recognised. \xB0\xA1\xA1\xA1 is the character
// \xB0\xA1 followed by a full-width space, so two bytes remain, while \xB0\xA1\xA1 ends in a lone
// \xA1 and stays whole.
TEST(Spaces, TrimAndRemoveAllSpaces) {
  const SpacesCase cases[] = {
      {"ASCII spaces", "  a b  ", "a b", "ab"},
      {"full-width spaces",
       "\xA1\xA1"
       "a\xA1\xA1"
       "b\xA1\xA1",
       "a\xA1\xA1"
       "b",
       "ab"},
      {"mixed runs at both ends", " \xA1\xA1 a \xA1\xA1", "a", "a"},
      {"a lone A1 before an ASCII byte is one character",
       "\xA1"
       "a ",
       "\xA1"
       "a",
       "\xA1"
       "a"},
      {"A1 A1 straddling a character boundary", "\xB0\xA1\xA1", "\xB0\xA1\xA1", "\xB0\xA1\xA1"},
      {"A1 A1 after a straddling A1", "\xB0\xA1\xA1\xA1", "\xB0\xA1", "\xB0\xA1"},
      {"a lone A1 at the end", "a\xA1", "a\xA1", "a\xA1"},
      {"a space as second byte stays", "\xB0 ", "\xB0 ", "\xB0 "},
      {"tabs and line ends stay", "\ta b\r\n", "\ta b\r\n", "\tab\r\n"},
      {"second-byte spaces over a long run", "\xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0  x",
       "\xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0  x", "\xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0 \xB0 x"},
      {"full-width spaces shifted by a lead byte over a long run",
       "\xB0\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1 ",
       "\xB0\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1 ", "\xB0\xA1\xA1 "},
      {"only spaces", " \xA1\xA1 ", "", ""},
      {"empty", "", "", ""},
  };
  for (const SpacesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trim(c.text).str(), c.trimmed);
    EXPECT_EQ(RemoveAllSpaces(c.text).str(), c.withoutSpaces);
  }
}

TEST(Spaces, MakesNAsciiSpaces) {
  EXPECT_EQ(Spaces(3).str(), "   ");
  EXPECT_EQ(Spaces(0).str(), "");
  // A negative count gives empty text, just as 0 does.
  EXPECT_EQ(Spaces(-2).str(), "");
}

}  // namespace
}  // namespace zandrel
