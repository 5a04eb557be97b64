// MergeCookies and its companions against a plain reference that takes the merge's steps one by
// one, item against item. Input: the jar, a NUL byte, the fresh cookie text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/web/fuzz_check.h"
#include "web/cookie_jar.h"

namespace zandrel {
namespace {

// The reference is quadratic; bigger inputs add nothing but time.
constexpr std::size_t kMaxInput = 2048;

// Rebuilds the cookie merge from simple list steps and aborts when the real functions disagree
// with it. The input splits at its first NUL into jar and fresh text; both merges run on their own
// copies, and the two rewritten arguments are compared as well as the result. The companion
// functions are then checked directly on the unmerged input. An item's name is what stands before
// its first equals sign, or the whole item when it has none.
Text ReferenceCookieName(const Text& item) {
  const int equals = Find(item, "=");
  return Trim(equals != -1 ? Left(item, equals - 1) : item);
}

bool ReferenceNameInList(const TextArray& items, const Text& name) {
  for (const Text& item : items) {
    if (ReferenceCookieName(item) == name) {
      return true;
    }
  }
  return false;
}

// The position is 1-based, and only an exact match of the whole item counts.
int ReferenceIndexOf(const TextArray& list, const Text& sought) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == sought) {
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

// Keeps the first of equal items in their order: "a; b; a" becomes "a; b".
Text ReferenceDedupe(const Text& text, const Text& delimiter) {
  const TextArray items = Split(text, delimiter);
  TextArray seen;
  Text result;
  for (const Text& item : items) {
    if (ReferenceIndexOf(seen, item) == -1) {
      seen.push_back(item);
      result = result + item + delimiter;
    }
  }
  return Left(result, Length(result) - Length(delimiter));
}

Text ReferenceMerge(Text& jar, Text& fresh) {
  jar = RemoveAllSpaces(jar);
  fresh = RemoveAllSpaces(fresh);
  const TextArray oldItems = Split(jar, ";");
  TextArray merged = Split(fresh, ";");
  for (const Text& item : oldItems) {
    // Fresh items win over old ones of the same name. The list grows as it is searched, so a later
    // old item with a repeated name is dropped too: jar "a=1;b=2;b=3" with fresh "a=9" gives "a=9;
    // b=2".
    if (!ReferenceNameInList(merged, ReferenceCookieName(item))) {
      merged.push_back(item);
    }
  }
  jar = Text();
  for (const Text& item : merged) {
    // Filtering comes after the merge, so a fresh "a=deleted" first keeps the old "a" out and then
    // goes itself.
    if (Right(item, 8) != "=deleted" || Length(item) < 8) {
      jar = jar + item + "; ";
    }
  }
  jar = Left(jar, Length(jar) - 2);
  // Fresh items are not checked against each other above, so exact repeats go here; "a=1" and
  // "a=2" would both stay.
  jar = ReferenceDedupe(jar, "; ");
  return jar;
}

}  // namespace
}  // namespace zandrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel;
  if (size > kMaxInput) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const Text jarIn(input.substr(0, nul));
  // Without a NUL the whole input is the jar and the fresh text is empty.
  const Text freshIn(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));

  Text jar = jarIn;
  Text fresh = freshIn;
  const Text merged = MergeCookies(jar, fresh);
  Text wantJar = jarIn;
  Text wantFresh = freshIn;
  const Text wantMerged = ReferenceMerge(wantJar, wantFresh);
  Expect(jar == wantJar, "jar equals the reference");
  Expect(fresh == wantFresh, "fresh equals the reference");
  Expect(merged == wantMerged, "result equals the reference");

  // The companions on their own, with the fresh text's first bytes as an arbitrary delimiter.
  const Text delimiter = Left(freshIn, 3);
  Expect(DedupeDelimited(jarIn, delimiter) == ReferenceDedupe(jarIn, delimiter),
         "DedupeDelimited equals the reference");
  Expect(CookieName(jarIn) == ReferenceCookieName(jarIn), "CookieName equals the reference");
  const TextArray items = Split(jarIn, delimiter);
  const Text name = ReferenceCookieName(freshIn);
  Expect(CookieNameInList(items, name) == ReferenceNameInList(items, name),
         "CookieNameInList equals the reference");
  Expect(IndexOfText(items, freshIn) == ReferenceIndexOf(items, freshIn),
         "IndexOfText equals the reference");
  return 0;
}
