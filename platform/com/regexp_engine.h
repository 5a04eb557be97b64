// Matching a translated pattern with PCRE2 (16-bit, one code unit per character), bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

struct RegExpFlags {
  bool ignoreCase = false;
  bool multiline = false;
};

enum class MatchScope { kFirst, kAll };

// Every match of one run: for match m and group g (0 is the whole match), the start and end
// offsets in code units are offsets[(m * groups + g) * 2] and [... + 1]; kUnset for a group that
// took no part.
struct MatchList {
  static constexpr std::uint32_t kUnset = UINT32_MAX;
  std::uint32_t groups = 1;
  std::vector<std::uint32_t> offsets;

  std::size_t Count() const { return offsets.size() / (2 * groups); }
  std::uint32_t Start(std::size_t match, std::uint32_t group) const {
    return offsets[(match * groups + group) * 2];
  }
  std::uint32_t End(std::size_t match, std::uint32_t group) const {
    return offsets[(match * groups + group) * 2 + 1];
  }
};

class CompiledRegExp {
 public:
  // Null when the pattern is rejected.
  static std::unique_ptr<CompiledRegExp> Compile(std::u16string_view pattern, RegExpFlags flags);
  // The same, compiled once per thread: a pattern compiled before with the same flags is taken
  // from a small cache, as a page's few patterns come back on every call. A rejected pattern is
  // not kept.
  static std::shared_ptr<const CompiledRegExp> Cached(std::u16string_view pattern,
                                                      RegExpFlags flags);
  ~CompiledRegExp();
  CompiledRegExp(const CompiledRegExp&) = delete;
  CompiledRegExp& operator=(const CompiledRegExp&) = delete;

  // The matches from the start of `subject` on. After an empty match the next search begins one
  // code unit further. Nullopt when a limit ran out (match steps, depth, heap, the subject's
  // size or the number of matches kept): a run that cannot finish fails rather than hangs.
  std::optional<MatchList> Match(std::u16string_view subject, MatchScope scope) const;

 private:
  struct Pcre;
  explicit CompiledRegExp(std::unique_ptr<Pcre> pcre, std::uint32_t captures);
  std::unique_ptr<Pcre> pcre_;
  std::uint32_t captures_;
};

}  // namespace zandrel
