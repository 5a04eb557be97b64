// The class "VBScript.RegExp" driven through ComObject: its pattern language, matches and Replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com.h"

namespace zandrel {
namespace {

// Patterns run through the late-bound regular expression object, and the results are compared as
// short strings. A table row goes through NewRegExp, which sets the flags and the pattern, and
// then Describe, which runs Execute and flattens the matches, or else Replace. Global is on by
// default in these options, unlike on a new object, so a row lists all its matches unless it says
// otherwise. A pattern that can't be run shows up in the Execute or Replace result, not when it is
// set.
struct RegExpOptions {
  bool ignoreCase = false;
  bool multiline = false;
  bool global = true;
};

// Holds one COM initialisation for the test's life, as a program thread would.
class RegExpTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  // Sets the three flags explicitly, so a test never depends on the object's own defaults.
  static ComObject NewRegExp(std::u16string_view pattern, RegExpOptions options) {
    ComObject regExp;
    EXPECT_TRUE(regExp.CreateObject("VBScript.RegExp"));
    EXPECT_TRUE(regExp.PutProperty("IgnoreCase", Variant::Boolean(options.ignoreCase)));
    EXPECT_TRUE(regExp.PutProperty("Multiline", Variant::Boolean(options.multiline)));
    EXPECT_TRUE(regExp.PutProperty("Global", Variant::Boolean(options.global)));
    // This put succeeds for malformed patterns too; the tests of rejected patterns rely on that,
    // as their failure has to come from Execute.
    EXPECT_TRUE(regExp.PutProperty("Pattern", Variant::String(std::u16string(pattern))));
    return regExp;
  }

  // Gives a group that took no part a visible form, so that it differs from a group that matched
  // an empty string.
  static std::u16string StringOf(const Variant& value) {
    const std::u16string* s = value.StringValue();
    return s == nullptr ? u"<empty>" : *s;
  }

  // Every match as value@FirstIndex, submatches in parentheses; "fail" when Execute gave nothing.
  static std::u16string Describe(const ComObject& regExp, std::u16string_view subject) {
    ComObject matches = regExp.CallObject("Execute", {Variant::String(std::u16string(subject))});
    // No matches is not a failure: Execute then returns a collection with Count 0, and the
    // description is an empty string instead of "fail".
    if (matches.IsEmpty()) {
      return u"fail";
    }
    std::u16string out;
    const int count = static_cast<int>(matches.GetNumber("Count"));
    for (int i = 0; i < count; ++i) {
      ComObject match = matches.GetObject("Item", {Variant::Number(i)});
      std::u16string value = StringOf(match.GetProperty("Value"));
      // Length is in UTF-16 code units, the same measure as the size of the string.
      EXPECT_EQ(match.GetNumber("Length"), static_cast<double>(value.size()));
      std::string index = std::to_string(static_cast<int>(match.GetNumber("FirstIndex")));
      out += (i > 0 ? u"," : u"") + value + u"@" + std::u16string(index.begin(), index.end());
      ComObject submatches = match.GetObject("SubMatches");
      const int groups = static_cast<int>(submatches.GetNumber("Count"));
      for (int j = 0; j < groups; ++j) {
        // Groups are joined as "(first|second)": (a)|(b) on "b" gives "b@0(<empty>|b)". A pattern
        // without groups adds no parentheses, as the loop doesn't run.
        out +=
            (j == 0 ? u"(" : u"|") + StringOf(submatches.GetProperty("Item", {Variant::Number(j)}));
        out += j + 1 == groups ? u")" : u"";
      }
    }
    return out;
  }
};

// The expected field is in the form that Describe writes: empty for no match, "fail" for a run
// that gave nothing.
struct MatchCase {
  const char* name;
  std::u16string_view pattern;
  RegExpOptions options;
  std::u16string_view subject;
  std::u16string_view expected;
};

TEST_F(RegExpTest, MatchesAsTheScriptEnginesDo) {
  // Offsets count code units from 0. In "x\nx\rx\r\nx" the letters stand at 0, 2, 4 and 7, and x
  // after U+1F600 is at 2 because that character takes two units. After an empty match the search
  // must move on or it would never end: a* on "baaa" gives an empty match at 0, "aaa" at 1 and an
  // empty one at 4. In "[[:digit:]]" the class ends at the first closing bracket, so it takes the
  // colon and the second bracket is literal, giving ":]" at 1.
  const MatchCase cases[] = {
      {"dot takes CR but not LF", u"a.b", {}, u"a\rb a\nb", u"a\rb@0"},
      {"multiline ^ after LF and CR",
       u"^x",
       {.multiline = true},
       u"x\nx\rx\r\nx",
       u"x@0,x@2,x@4,x@7"},
      {"multiline $ before LF and CR", u"x$", {.multiline = true}, u"x\nx\rx", u"x@0,x@2,x@4"},
      {"^ without multiline: subject start only", u"^x", {}, u"x\nx", u"x@0"},
      {"$ without multiline: very end only", u"x$", {}, u"x\n", u""},
      {"$ at the very end", u"x$", {}, u"ax", u"x@1"},
      {"\\s is exactly six characters",
       u"\\s",
       {},
       u"\u00A0 \f\n\r\t\v\u3000\u0085\u2028",
       u" @1,\f@2,\n@3,\r@4,\t@5,\v@6"},
      {"\\S is the rest", u"\\S+", {}, u"\u00A0\u3000 x", u"\u00A0\u3000@0,x@3"},
      {"\\w is ASCII", u"\\w+", {}, u"ab_9\u00E9\u4E2Dz", u"ab_9@0,z@6"},
      {"\\d is ASCII",
       u"\\d",
       {},
       u"\u0663"
       u"1",
       u"1@1"},
      {"\\v is one vertical tab", u"a\\vb", {}, u"a\nb a\vb", u"a\vb@4"},
      {"\\v in a class", u"[\\v]", {}, u"\n\v", u"\v@1"},
      {"\\uXXXX", u"\\u4E2D", {}, u"x\u4E2D", u"\u4E2D@1"},
      {"\\xHH", u"\\x41", {}, u"xA", u"A@1"},
      {"unset back-reference matches empty", u"(a)?b\\1", {}, u"b", u"b@0(<empty>)"},
      {"forward reference matches empty", u"\\1(a)", {}, u"a", u"a@0(a)"},
      {"empty matches step one unit", u"a*", {}, u"baaa", u"@0,aaa@1,@4"},
      {"empty match at every place", u"x*", {}, u"ab", u"@0,@1,@2"},
      {"lazy quantifier", u"<.*?>", {}, u"<a><b>", u"<a>@0,<b>@3"},
      {"lazy bounded repeat", u"a{2,3}?", {.global = false}, u"aaaa", u"aa@0"},
      {"lookahead", u"a(?=b)", {}, u"ac ab", u"a@3"},
      {"negative lookahead", u"a(?!b)", {}, u"ab ac", u"a@3"},
      {"non-capturing group has no submatch", u"(?:ab)+", {}, u"ababx", u"abab@0"},
      {"group that took no part", u"(a)|(b)", {}, u"b", u"b@0(<empty>|b)"},
      {"ignore case", u"ABC", {.ignoreCase = true}, u"xabc", u"abc@1"},
      {"case counts by default", u"ABC", {}, u"xabc", u""},
      {"global off gives the first", u"a", {.global = false}, u"aaa", u"a@0"},
      {"identity escape", u"\\Qa", {}, u"Qa", u"Qa@0"},
      {"brace that is no repeat", u"a{,2}", {}, u"a{,2}", u"a{,2}@0"},
      {"[] matches nothing", u"[]a", {}, u"a[]a", u""},
      {"[^] matches anything", u"a[^]b", {}, u"a\nb", u"a\nb@0"},
      {"class escape next to a hyphen", u"[\\d-z]+", {}, u"x5-z", u"5-z@1"},
      {"PCRE2 syntax stays literal", u"[[:digit:]]", {}, u"1:]", u":]@1"},
      {"FirstIndex counts code units", u"x", {}, u"\U0001F600x", u"x@2"},
      {"octal escape when no such group", u"\\101", {}, u"A", u"A@0"},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComObject regExp = NewRegExp(c.pattern, c.options);
    EXPECT_EQ(Describe(regExp, c.subject), c.expected);
  }
}

TEST_F(RegExpTest, PatternsOutsideTheLanguageMakeExecuteFail) {
  // Some of these, such as lookbehind, inline flags, named groups and possessive repeats, are
  // valid in PCRE2, so leaving the check to such an engine would let them through. The others are
  // malformed, like "[z-a]" and "a{2,1}", or ask for too large a repeat.
  const std::u16string_view rejected[] = {
      u"(?<=a)b", u"(?<!a)b", u"(?i)a", u"(?<n>a)", u"(?P<n>a)", u"a**", u"a++",
      u"a?+",     u"(a",      u"a)",    u"[a",      u"*a",       u"\\",  u"[z-a]",
      u"a{2,1}",  u"(*UTF)a", u"a|*",   u"^*",      u"a{70000}",
  };
  for (std::u16string_view pattern : rejected) {
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    ComObject regExp = NewRegExp(pattern, {});
    EXPECT_EQ(Describe(regExp, u"aab"), u"fail");
    // Replace gives the empty value here, not the subject unchanged, which is its answer when a
    // valid pattern finds nothing.
    EXPECT_TRUE(
        regExp.CallMethod("Replace", {Variant::String(u"a"), Variant::String(u"")}).IsEmpty());
  }
}

// Compiled patterns are kept for the next run: the same pattern under other flags, a rejected
// one, and one that has been pushed out of the cache by many others still match as the first time.
TEST_F(RegExpTest, APatternRunAgainMatchesAsTheFirstTime) {
  // Four rows share the pattern "^b" and differ in flags, so a compiled pattern looked up by its
  // text alone would give a wrong answer. In "a\nb\nB" the line starts are 0, 2 and 4, hence "b@2"
  // and, ignoring case, "B@4" as well.
  const MatchCase cases[] = {
      {"plain", u"^b", {}, u"a\nb\nB", u""},
      {"multiline", u"^b", {.multiline = true}, u"a\nb\nB", u"b@2"},
      {"multiline, ignoring case",
       u"^b",
       {.ignoreCase = true, .multiline = true},
       u"a\nb\nB",
       u"b@2,B@4"},
      {"ignoring case", u"^b", {.ignoreCase = true}, u"a\nb\nB", u""},
      {"rejected", u"(a", {}, u"aab", u"fail"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const MatchCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (round == 0 ? ", first run" : ", run again"));
      EXPECT_EQ(Describe(NewRegExp(c.pattern, c.options), c.subject), c.expected);
    }
    // The growing run of y makes all 20 patterns differ although the repeat digit comes round
    // again: 0 gives "x{1}" and 9 gives "x{1}" with nine y. Their results don't matter; they are
    // run to crowd out the rows above before the second round.
    for (int other = 0; other < 20; ++other) {
      const std::u16string pattern = u"x{" + std::u16string(1, u'1' + other % 9) + u"}" +
                                     std::u16string(static_cast<std::size_t>(other), u'y');
      Describe(NewRegExp(pattern, {}), u"x");
    }
  }
}

TEST_F(RegExpTest, RunawayBacktrackingEndsAsAFailure) {
  // None of the subjects can match, because the last character blocks the end anchor, and the
  // engine has to try the ways of splitting the run before it. For ^(a+)+$ on 40 letters there are
  // 2 to the power 39 of them.
  const struct {
    const char* name;
    std::u16string_view pattern;
    std::u16string subject;
  } cases[] = {
      {"nested repeat", u"^(a+)+$", std::u16string(40, u'a') + u"!"},
      {"alternation", u"(a|aa)+$", std::u16string(60, u'a') + u"!"},
      {"repeated wildcard groups", u"(.*,){12}$", std::u16string(3000, u',') + u"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComObject regExp = NewRegExp(c.pattern, {});
    // Giving up must not look like a search that found nothing, so "fail" is expected and not an
    // empty string.
    EXPECT_EQ(Describe(regExp, c.subject), u"fail");
  }
}

// Long runs of a repeated group search deeper than a small matching stack holds; they must still
// match, each search of a global run included.
TEST_F(RegExpTest, DeepSearchesStillMatch) {
  // The run is 10,001 units long, so in the second subject the hyphen is at 10001 and the next
  // match starts at 10002.
  const std::u16string run = std::u16string(10000, u'a') + u"c";
  const struct {
    const char* name;
    std::u16string subject;
    std::u16string expected;
  } cases[] = {
      {"one deep match", run, run + u"@0(a)"},
      {"two deep matches", run + u"-" + run, run + u"@0(a)," + run + u"@10002(a)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The group takes one letter a turn, so a match needs 10,000 turns; the submatch is what the
    // last turn took, "a".
    ComObject regExp = NewRegExp(u"(a|b)*c", {});
    EXPECT_EQ(Describe(regExp, c.subject), c.expected);
  }
}

// The expected field is the whole resulting string, with the parts of the subject that did not
// match kept in it.
struct ReplaceCase {
  const char* name;
  std::u16string_view pattern;
  RegExpOptions options;
  std::u16string_view subject;
  std::u16string_view replacement;
  std::u16string_view expected;
};

TEST_F(RegExpTest, ReplaceExpandsTheTemplate) {
  // For b in "abc" the template [$`|$&|$']$$ becomes "[a|b|c]$", and with the untouched ends the
  // result is "a[a|b|c]$c". With one group "$10" falls back to group 1 followed by a literal 0,
  // giving "a0", while "$2" has no group and stays as written. x* matches empty at 0, 1 and 2 of
  // "ab", so a hyphen lands before, between and after the letters.
  const ReplaceCase cases[] = {
      {"groups swapped", u"(\\w+) (\\w+)", {}, u"hello world", u"$2 $1", u"world hello"},
      {"match, before, after, dollar", u"b", {}, u"abc", u"[$`|$&|$']$$", u"a[a|b|c]$c"},
      {"global replaces all", u"a", {}, u"aaa", u"x", u"xxx"},
      {"otherwise the first", u"a", {.global = false}, u"aaa", u"x", u"xaa"},
      {"$0 and a group above the count stay", u"(a)", {}, u"a", u"$0$2$1", u"$0$2a"},
      {"two digits only when such a group exists", u"(a)", {}, u"a", u"$10", u"a0"},
      {"$01 is group one", u"(a)", {}, u"a", u"[$01]", u"[a]"},
      {"unset group gives nothing", u"(a)?b", {}, u"b", u"[$1]", u"[]"},
      {"no match keeps the subject", u"z", {}, u"abc", u"x", u"abc"},
      {"empty matches", u"x*", {}, u"ab", u"-", u"-a-b-"},
      {"lone and trailing dollar", u"b", {}, u"abc", u"$x$", u"a$x$c"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComObject regExp = NewRegExp(c.pattern, c.options);
    Variant result = regExp.CallMethod("Replace", {Variant::String(std::u16string(c.subject)),
                                                   Variant::String(std::u16string(c.replacement))});
    EXPECT_EQ(StringOf(result), c.expected);
  }
}

TEST_F(RegExpTest, PropertiesDefaultFalseAndRefuseWhatTheyDoNotHold) {
  ComObject regExp;
  ASSERT_TRUE(regExp.CreateObject("vbscript.regexp"));  // ProgIDs ignore letter case
  for (const char* flag : {"IgnoreCase", "Multiline", "Global"}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(regExp.GetProperty(flag).ToBoolean(), false);
    EXPECT_EQ(regExp.GetText(flag), "0");
    // The refused string must not count as true, nor reset the flag; the read that follows checks
    // it.
    EXPECT_FALSE(regExp.PutProperty(flag, Variant::String(u"yes")));
    EXPECT_EQ(regExp.GetProperty(flag).ToBoolean(), false);
    EXPECT_TRUE(regExp.PutProperty(flag, Variant::Boolean(true)));
    EXPECT_EQ(regExp.GetText(flag), "-1");
  }
  EXPECT_FALSE(regExp.PutProperty("Singleline", Variant::Boolean(true)));
  EXPECT_TRUE(regExp.GetProperty("Singleline").IsEmpty());
  EXPECT_FALSE(regExp.PutProperty("Pattern", Variant::Number(5)));
  // Still an empty string, not an empty value: StringOf would turn the latter into "<empty>".
  EXPECT_EQ(StringOf(regExp.GetProperty("Pattern")), u"");
  EXPECT_TRUE(regExp.CallMethod("Execute").IsEmpty());  // one argument needed
  EXPECT_TRUE(regExp.CallMethod("Test", {Variant::String(u"a")}).IsEmpty());
}

// The subject "a a" gives two matches, so 0 and 1 are the valid indexes and 2, the count itself,
// is the first one beyond.
TEST_F(RegExpTest, CollectionsRefuseIndexesOutOfRange) {
  ComObject regExp = NewRegExp(u"(a)(b)?", {});
  ComObject matches = regExp.CallObject("Execute", {Variant::String(u"a a")});
  ASSERT_EQ(matches.GetNumber("Count"), 2);
  // 1e300 fits no integer type, and converting it to one is undefined in C++, so the range has to
  // be checked while the index is still a double.
  for (double index : {-1.0, 2.0, 1e300}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(matches.GetObject("Item", {Variant::Number(index)}).IsEmpty());
  }
  // An index given as a string is refused, even though "0" would name an existing item.
  EXPECT_TRUE(matches.GetObject("Item", {Variant::String(u"0")}).IsEmpty());
  ComObject submatches = matches.GetObject("Item", {Variant::Number(1)}).GetObject("SubMatches");
  // Count is the number of groups in the pattern, so (b)? is counted although it took no part.
  EXPECT_EQ(submatches.GetNumber("Count"), 2);
  EXPECT_EQ(StringOf(submatches.GetProperty("Item", {Variant::Number(0)})), u"a");
  // Items 1 and 2 both give the empty value, the first because its group is unset and the second
  // because it is out of range; Count is what tells them apart.
  EXPECT_TRUE(submatches.GetProperty("Item", {Variant::Number(1)}).IsEmpty());
  EXPECT_TRUE(submatches.GetProperty("Item", {Variant::Number(2)}).IsEmpty());
  EXPECT_FALSE(matches.PutProperty("Count", Variant::Number(0)));
  EXPECT_EQ(matches.GetNumber("Count"), 2);
}

}  // namespace
}  // namespace zandrel
