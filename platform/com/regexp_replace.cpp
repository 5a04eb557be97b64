// Expanding a replacement template over each match.
#include "platform/com/regexp_replace.h"

namespace zandrel {
namespace {

// A template such as $' over many matches grows with their product: cap what is built.
constexpr std::size_t kMaxResultUnits = std::size_t{1} << 28;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Holds views of the subject and template and a reference to the match list, so all three must
// outlive it. Run consumes out_, so one object serves one call.
class Expander {
 public:
  Expander(std::u16string_view subject, const MatchList& matches, std::u16string_view replacement)
      : subject_(subject), matches_(matches), template_(replacement) {}

  // Copies the gap before each match, then its expansion, then the tail. Matches must be in
  // ascending order without overlap, or the gap length would wrap below zero. For "abcb" with
  // matches 1-2 and 3-4 and template "x", the pieces are "a", "x", "c", "x" and an empty tail.
  std::optional<std::u16string> Run() {
    std::size_t copied = 0;
    for (std::size_t m = 0; m < matches_.Count() && ok_; ++m) {
      Append(subject_.substr(copied, matches_.Start(m, 0) - copied));
      Expand(m);
      copied = matches_.End(m, 0);
    }
    Append(subject_.substr(copied));
    // ok_ never returns to true, so a short tail that still fits cannot hide an earlier refused
    // piece.
    if (!ok_) {
      return std::nullopt;
    }
    return std::move(out_);
  }

 private:
  void Append(std::u16string_view text) {
    // Checked before growing: a refused piece leaves out_ as it was, and clearing ok_ stops both
    // loops.
    if (out_.size() + text.size() > kMaxResultUnits) {
      ok_ = false;
      return;
    }
    out_ += text;
  }

  void AppendGroup(std::size_t m, std::uint32_t g) {
    if (matches_.Start(m, g) != MatchList::kUnset) {
      Append(subject_.substr(matches_.Start(m, g), matches_.End(m, g) - matches_.Start(m, g)));
    }
  }

  // The group a $ followed by digits names, and how many digits it uses; 0 digits: none.
  std::pair<std::uint32_t, std::size_t> GroupReference(std::size_t at) const {
    if (at >= template_.size() || !IsDigit(template_[at])) {
      return {0, 0};
    }
    std::uint32_t one = template_[at] - u'0';
    if (at + 1 < template_.size() && IsDigit(template_[at + 1])) {
      std::uint32_t two = one * 10 + (template_[at + 1] - u'0');
      // groups counts the whole match too, hence the strict comparison. With three captures, $12
      // falls back to group 1 and leaves the 2 as text, while $03 is group 3.
      if (two >= 1 && two < matches_.groups) {
        return {two, 2};
      }
    }
    if (one >= 1 && one < matches_.groups) {
      return {one, 1};
    }
    return {0, 0};
  }

  void Expand(std::size_t m) {
    for (std::size_t i = 0; i < template_.size() && ok_; ++i) {
      char16_t c = template_[i];
      // A $ at the very end is literal, which also keeps the read of the next unit in range.
      if (c != u'$' || i + 1 >= template_.size()) {
        Append(template_.substr(i, 1));
        continue;
      }
      char16_t next = template_[i + 1];
      if (next == u'$') {
        Append(u"$");
        ++i;
      } else if (next == u'&') {
        AppendGroup(m, 0);
        ++i;
      } else if (next == u'`') {
        Append(subject_.substr(0, matches_.Start(m, 0)));
        ++i;
      } else if (next == u'\'') {
        Append(subject_.substr(matches_.End(m, 0)));
        ++i;
      } else if (auto [group, digits] = GroupReference(i + 1); digits > 0) {
        AppendGroup(m, group);
        // i is still on the $, so adding the digits lands on the last one and the loop's increment
        // steps past it.
        i += digits;
      } else {
        Append(u"$");
      }
    }
  }

  std::u16string_view subject_;
  const MatchList& matches_;
  std::u16string_view template_;
  std::u16string out_;
  bool ok_ = true;
};

}  // namespace

std::optional<std::u16string> ReplaceMatches(std::u16string_view subject, const MatchList& matches,
                                             std::u16string_view replacement) {
  return Expander(subject, matches, replacement).Run();
}

}  // namespace zandrel
