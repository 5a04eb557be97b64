// The value after the first colon of a header text.
#include "web/header_value.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

// The colon is sought character by character: in "\x81:a:b" the first colon is the second half of
// a pair, so the value starts after the next one. Trimming takes both kinds of space but leaves
// tabs and line ends in the value.
TEST(HeaderValueAfterColon, GivesTheTrimmedRestAfterTheFirstColon) {
  const struct {
    const char* name;
    const char* text;
    const char* want;
  } cases[] = {
      {"empty", "", ""},
      {"no colon", "User-Agent Foo", ""},
      {"ends at its colon", "User-Agent:", ""},
      {"only spaces after the colon", "User-Agent: \xA1\xA1 ", ""},
      {"value", "User-Agent: Foo/1.0", "Foo/1.0"},
      {"second colon kept", "a: b:c ", "b:c"},
      {"full-width spaces trimmed", "a:\xA1\xA1v w\xA1\xA1", "v w"},
      {"tab, CR and LF stay", "a:\tv\r\n", "\tv\r\n"},
      {"colon inside a double-byte pair skipped", "\x81:a:b", "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderValueAfterColon(c.text).str(), c.want);
  }
}

}  // namespace
}  // namespace zandrel
