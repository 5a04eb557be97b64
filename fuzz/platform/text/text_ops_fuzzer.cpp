// Fuzz target: the text operations on chosen inputs, each held against its plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/platform/text/naive_text_ops.h"
#include "platform/text/text.h"

namespace {

using zandrel::Case;
using zandrel::Text;

// Draws options and three strings from the input, runs each text operation on them and aborts at
// the first result that differs from the expected one. Most expected values come from the naive
// functions; those for Mid and ReplaceAt are worked out in place. The Text objects are built first
// and the references read their stored bytes, so both sides see the same content.
void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

// Unwraps the parts so that two vectors of std::string can be compared with ==.
std::vector<std::string> Strings(const zandrel::TextArray& parts) {
  std::vector<std::string> strings;
  for (const Text& part : parts) {
    strings.push_back(part.str());
  }
  return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace naive = zandrel::naive;
  FuzzedDataProvider input(data, size);
  // The range takes in negative and zero starts as well as starts past the end of a short text.
  const int start = input.ConsumeIntegralInRange<int>(-2, 64);
  const int count = input.ConsumeIntegralInRange<int>(-2, 8);
  const bool hasOption = input.ConsumeBool();
  const bool fold = input.ConsumeBool();
  const Case letterCase = fold ? Case::kInsensitive : Case::kSensitive;
  // Text stops at a NUL; the references work on what it kept.
  const Text sought(input.ConsumeRandomLengthString(16));
  const Text replacement(input.ConsumeRandomLengthString(16));
  // Takes all that is left, so it has to be drawn last.
  const Text text(input.ConsumeRemainingBytesAsString());
  const std::string& t = text.str();
  const std::string& s = sought.str();

  Check(zandrel::Find(text, sought, start, letterCase) == naive::Find(t, s, start, fold), "Find");
  // The same start serves as the optional limit here, and count as the optional maximum for Split.
  const std::optional<int> limit = hasOption ? std::optional<int>(start) : std::nullopt;
  Check(zandrel::FindFromEnd(text, sought, limit, letterCase) ==
            naive::FindFromEnd(t, s, hasOption, start, fold),
        "FindFromEnd");
  Check(zandrel::Replace(text, sought, replacement, start, count, letterCase).str() ==
            naive::Replace(t, s, replacement.str(), start, count, fold),
        "Replace");
  const std::optional<int> maxParts = hasOption ? std::optional<int>(count) : std::nullopt;
  Check(Strings(zandrel::Split(text, sought, maxParts)) == naive::Split(t, s, hasOption, count),
        "Split");
  Check(zandrel::Trim(text).str() == naive::Trim(t), "Trim");
  Check(zandrel::RemoveAllSpaces(text).str() == naive::RemoveAllSpaces(t), "RemoveAllSpaces");
  Check(zandrel::ToLower(text).str() == naive::ToLower(t), "ToLower");
  Check(zandrel::Compare(text, sought, letterCase) == naive::Compare(t, s, fold), "Compare");
  Check(zandrel::ToInt(text) == naive::ToInt(t), "ToInt");
  // Counts bytes, not characters, and expects nothing for a start below 1 or a count of zero or
  // less.
  Check(zandrel::Mid(text, start, count).str() ==
            (start >= 1 && std::size_t(start) <= t.size() && count > 0
                 ? t.substr(std::size_t(start) - 1, std::size_t(count))
                 : std::string()),
        "Mid");
  Check(
      zandrel::ReplaceAt(text, start, count, replacement).str() ==
          [&] {
            // Clamping keeps substr from throwing; a start past the end appends the replacement.
            // "abcd" at 2 for 2 with "X" gives "aXd".
            const std::size_t at = std::min(naive::StartOffset(start), t.size());
            const std::size_t n = count > 0 ? std::size_t(count) : 0;
            return t.substr(0, at) + replacement.str() + t.substr(std::min(t.size(), at + n));
          }(),
      "ReplaceAt");
  return 0;
}
