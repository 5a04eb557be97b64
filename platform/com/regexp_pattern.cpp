// Rewrites a script-engine regular expression into PCRE2 syntax with the same meaning.
#include "platform/com/regexp_pattern.h"

#include <cstdint>

namespace zandrel {
namespace {

// PCRE2's largest repeat count.
constexpr std::uint32_t kMaxRepeat = 65535;

// The script engines' character classes are ASCII, whatever the subject holds.
constexpr std::u16string_view kDigitSet = u"0-9";
constexpr std::u16string_view kWordSet = u"A-Za-z0-9_";
constexpr std::u16string_view kSpaceSet = u"\\x{20}\\x{0C}\\x{0A}\\x{0D}\\x{09}\\x{0B}";
constexpr std::u16string_view kNotDigitSet = u"\\x{0}-\\x{2F}\\x{3A}-\\x{FFFF}";
constexpr std::u16string_view kNotWordSet =
    u"\\x{0}-\\x{2F}\\x{3A}-\\x{40}\\x{5B}-\\x{5E}\\x{60}\\x{7B}-\\x{FFFF}";
constexpr std::u16string_view kNotSpaceSet = u"\\x{0}-\\x{08}\\x{0E}-\\x{1F}\\x{21}-\\x{FFFF}";

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int HexValue(char16_t c) {
  if (IsDigit(c)) {
    return c - u'0';
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

// The members of a class escape (\d \D \w \W \s \S) as the inside of a bracket; empty for others.
std::u16string_view ClassEscapeSet(char16_t c) {
  switch (c) {
    case u'd':
      return kDigitSet;
    case u'D':
      return kNotDigitSet;
    case u'w':
      return kWordSet;
    case u'W':
      return kNotWordSet;
    case u's':
      return kSpaceSet;
    case u'S':
      return kNotSpaceSet;
    default:
      return {};
  }
}

void AppendLiteral(std::u16string& out, char16_t c) {
  if (IsAsciiLetter(c) || IsDigit(c)) {
    out += c;
    return;
  }
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u"\\x{";
  out += kHex[(c >> 12) & 0xF];
  out += kHex[(c >> 8) & 0xF];
  out += kHex[(c >> 4) & 0xF];
  out += kHex[c & 0xF];
  out += u'}';
}

class Translator {
 public:
  Translator(std::u16string_view pattern, LineAnchors anchors) : in_(pattern), anchors_(anchors) {}

  std::optional<PcrePattern> Run() {
    result_.groupCount = CountGroups();
    int openGroups = 0;
    while (!AtEnd() && ok_) {
      char16_t c = Next();
      switch (c) {
        case u'\\':
          Escape();
          break;
        case u'[':
          CharacterClass();
          break;
        case u'(':
          OpenGroup();
          ++openGroups;
          break;
        case u')':
          ok_ = openGroups-- > 0;
          Emit(u")", Quantifiable::kYes);
          break;
        case u'|':
          Emit(u"|", Quantifiable::kNo);
          break;
        case u'^':
          Emit(anchors_ == LineAnchors::kEachLine ? u"(?<![^\\x{0A}\\x{0D}])" : u"\\A",
               Quantifiable::kNo);
          break;
        case u'$':
          Emit(anchors_ == LineAnchors::kEachLine ? u"(?![^\\x{0A}\\x{0D}])" : u"\\z",
               Quantifiable::kNo);
          break;
        case u'.':
          Emit(u"[^\\x{0A}]", Quantifiable::kYes);
          break;
        case u'*':
        case u'+':
        case u'?':
          Quantifier(std::u16string(1, c));
          break;
        case u'{':
          Brace();
          break;
        default:
          Literal(c);
          break;
      }
    }
    if (!ok_ || openGroups != 0) {
      return std::nullopt;
    }
    return std::move(result_);
  }

 private:
  enum class Quantifiable { kNo, kYes };

  bool AtEnd() const { return pos_ >= in_.size(); }
  char16_t Next() { return in_[pos_++]; }
  bool NextIs(char16_t c) const { return pos_ < in_.size() && in_[pos_] == c; }

  void Emit(std::u16string_view text, Quantifiable quantifiable) {
    result_.text += text;
    canQuantify_ = quantifiable == Quantifiable::kYes;
  }

  void Literal(char16_t c) {
    AppendLiteral(result_.text, c);
    canQuantify_ = true;
  }

  // Capturing groups are counted first: a back-reference may name a group that opens later.
  int CountGroups() const {
    int count = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < in_.size(); ++i) {
      char16_t c = in_[i];
      if (c == u'\\') {
        ++i;
      } else if (inClass) {
        inClass = c != u']';
      } else if (c == u'[') {
        inClass = true;
        if (i + 1 < in_.size() && in_[i + 1] == u'^') {
          ++i;
        }
        if (i + 1 < in_.size() && in_[i + 1] == u']') {
          ++i;  // [] and [^] are complete classes
          inClass = false;
        }
      } else if (c == u'(' && !(i + 1 < in_.size() && in_[i + 1] == u'?')) {
        ++count;
      }
    }
    return count;
  }

  void OpenGroup() {
    if (!NextIs(u'?')) {
      Emit(u"(", Quantifiable::kNo);
      return;
    }
    ++pos_;
    if (AtEnd()) {
      ok_ = false;
      return;
    }
    // Only non-capturing groups and lookahead: no lookbehind, names, flags or PCRE2 verbs.
    char16_t kind = Next();
    ok_ = kind == u':' || kind == u'=' || kind == u'!';
    std::u16string open = u"(?";
    open += kind;
    Emit(open, Quantifiable::kNo);
  }

  void Quantifier(std::u16string text) {
    if (!canQuantify_) {
      ok_ = false;
      return;
    }
    if (NextIs(u'?')) {
      ++pos_;
      text += u'?';
    }
    Emit(text, Quantifiable::kNo);
  }

  // Reads digits into `value`, capped above kMaxRepeat; false when there are none.
  bool ReadNumber(std::size_t& at, std::uint32_t& value) const {
    std::size_t first = at;
    value = 0;
    while (at < in_.size() && IsDigit(in_[at])) {
      value = std::min<std::uint32_t>(value * 10 + (in_[at] - u'0'), kMaxRepeat + 1);
      ++at;
    }
    return at > first;
  }

  // {n}, {n,} or {n,m}; any other brace is a literal character.
  void Brace() {
    std::size_t at = pos_;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (!ReadNumber(at, low)) {
      Literal(u'{');
      return;
    }
    bool bounded = true;
    if (at < in_.size() && in_[at] == u',') {
      ++at;
      bounded = ReadNumber(at, high);
    } else {
      high = low;
    }
    if (at >= in_.size() || in_[at] != u'}') {
      Literal(u'{');
      return;
    }
    pos_ = at + 1;
    if (low > kMaxRepeat || (bounded && (high > kMaxRepeat || high < low))) {
      ok_ = false;
      return;
    }
    std::string repeat =
        "{" + std::to_string(low) + (bounded ? "," + std::to_string(high) : ",") + "}";
    Quantifier(std::u16string(repeat.begin(), repeat.end()));
  }

  // Reads \xHH or \uHHHH after the letter; nullopt (nothing read) when the digits are not there.
  std::optional<char16_t> HexEscape(int digits) {
    if (in_.size() - pos_ < static_cast<std::size_t>(digits)) {
      return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      int d = HexValue(in_[pos_ + i]);
      if (d < 0) {
        return std::nullopt;
      }
      value = value * 16 + d;
    }
    pos_ += digits;
    return static_cast<char16_t>(value);
  }

  // Up to three octal digits, at most 0377, the first one already read.
  char16_t Octal(char16_t first) {
    int value = first - u'0';
    for (int i = 0; i < 2 && !AtEnd() && in_[pos_] >= u'0' && in_[pos_] <= u'7'; ++i) {
      int next = value * 8 + (in_[pos_] - u'0');
      if (next > 0377) {
        break;
      }
      value = next;
      ++pos_;
    }
    return static_cast<char16_t>(value);
  }

  // The character an escape stands for, for the escapes that mean one character in and out of a
  // class alike (\f \n \r \t \v \b-in-class excluded, \cX \xHH \uHHHH, identity escapes).
  char16_t CharacterEscape(char16_t c) {
    switch (c) {
      case u'f':
        return 0x0C;
      case u'n':
        return 0x0A;
      case u'r':
        return 0x0D;
      case u't':
        return 0x09;
      case u'v':
        return 0x0B;
      case u'x':
        return HexEscape(2).value_or(u'x');
      case u'u':
        return HexEscape(4).value_or(u'u');
      case u'c':
        if (!AtEnd() && IsAsciiLetter(in_[pos_])) {
          return static_cast<char16_t>(Next() % 32);
        }
        --pos_;  // a lone \c is a backslash, then the c is read again as itself
        return u'\\';
      default:
        return c;
    }
  }

  // A decimal escape: a back-reference when it names a group, else a legacy octal escape.
  void DecimalEscape(char16_t first) {
    std::size_t at = pos_ - 1;
    std::uint32_t number = 0;
    ReadNumber(at, number);
    if (first != u'0' && number <= static_cast<std::uint32_t>(result_.groupCount)) {
      pos_ = at;
      std::string ref = "\\g{" + std::to_string(number) + "}";
      Emit(std::u16string(ref.begin(), ref.end()), Quantifiable::kYes);
      return;
    }
    Literal(first <= u'7' ? Octal(first) : first);
  }

  void Escape() {
    if (AtEnd()) {
      ok_ = false;
      return;
    }
    char16_t c = Next();
    if (std::u16string_view set = ClassEscapeSet(c); !set.empty()) {
      std::u16string bracket = u"[";
      bracket += set;
      bracket += u']';
      Emit(bracket, Quantifiable::kYes);
    } else if (c == u'b' || c == u'B') {
      Emit(c == u'b' ? u"\\b" : u"\\B", Quantifiable::kNo);
    } else if (IsDigit(c)) {
      DecimalEscape(c);
    } else {
      Literal(CharacterEscape(c));
    }
  }

  // One member of a class: a single character, or (for \d and the like) a set of them.
  struct ClassAtom {
    std::u16string_view set;  // non-empty for a class escape
    char16_t character = 0;
  };

  std::optional<ClassAtom> ReadClassAtom() {
    if (AtEnd()) {
      return std::nullopt;
    }
    char16_t c = Next();
    if (c != u'\\') {
      return ClassAtom{{}, c};
    }
    if (AtEnd()) {
      return std::nullopt;
    }
    c = Next();
    if (std::u16string_view set = ClassEscapeSet(c); !set.empty()) {
      return ClassAtom{set, 0};
    }
    if (c == u'b') {
      return ClassAtom{{}, 0x08};
    }
    if (IsDigit(c)) {
      return ClassAtom{{}, c <= u'7' ? Octal(c) : c};
    }
    return ClassAtom{{}, CharacterEscape(c)};
  }

  void AppendClassAtom(std::u16string& out, const ClassAtom& atom) {
    if (!atom.set.empty()) {
      out += atom.set;
    } else {
      AppendLiteral(out, atom.character);
    }
  }

  void CharacterClass() {
    bool negated = NextIs(u'^');
    if (negated) {
      ++pos_;
    }
    if (NextIs(u']')) {
      ++pos_;
      // [] matches nothing and [^] any character; PCRE2 would read the ] as a member.
      Emit(negated ? u"[\\x{0}-\\x{FFFF}]" : u"(?!)", Quantifiable::kYes);
      return;
    }
    std::u16string out = negated ? u"[^" : u"[";
    while (true) {
      if (AtEnd()) {
        ok_ = false;
        return;
      }
      if (NextIs(u']')) {
        ++pos_;
        break;
      }
      std::optional<ClassAtom> low = ReadClassAtom();
      if (!low) {
        ok_ = false;
        return;
      }
      bool range = NextIs(u'-') && pos_ + 1 < in_.size() && in_[pos_ + 1] != u']';
      if (!range) {
        AppendClassAtom(out, *low);
        continue;
      }
      ++pos_;
      std::optional<ClassAtom> high = ReadClassAtom();
      if (!high) {
        ok_ = false;
        return;
      }
      if (!low->set.empty() || !high->set.empty()) {
        // A class escape cannot bound a range: the hyphen is a member of its own.
        AppendClassAtom(out, *low);
        AppendLiteral(out, u'-');
        AppendClassAtom(out, *high);
        continue;
      }
      if (low->character > high->character) {
        ok_ = false;
        return;
      }
      AppendLiteral(out, low->character);
      out += u'-';
      AppendLiteral(out, high->character);
    }
    out += u']';
    Emit(out, Quantifiable::kYes);
  }

  std::u16string_view in_;
  LineAnchors anchors_;
  std::size_t pos_ = 0;
  bool ok_ = true;
  bool canQuantify_ = false;
  PcrePattern result_;
};

}  // namespace

std::optional<PcrePattern> TranslatePattern(std::u16string_view pattern, LineAnchors anchors) {
  return Translator(pattern, anchors).Run();
}

}  // namespace zandrel
