// Plain, obviously correct versions of the text operations' rules, for the fuzz targets to hold
// the real ones against: every search tries each character boundary in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zandrel::naive {

// Reference text operations over raw bytes, in which a byte of 0x80 or more pairs with the byte
// after it to make one character. Each walk advances by the character length, so a match cannot
// begin on the second byte of a pair. Positions taken and returned are 1-based, with -1 for not
// found, while the loops inside use 0-based offsets. The functions share no state. Bytes are
// compared as unsigned, so the order does not depend on the sign of char.
inline unsigned char At(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// A high byte at the very end has no partner and counts as one character, so a walk never steps
// past the end.
inline std::size_t CharLength(const std::string& s, std::size_t i) {
  return At(s, i) >= 0x80 && i + 1 < s.size() ? 2 : 1;
}

inline unsigned char Fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// The whole match must lie before end, which may be short of the text's size. Folding goes byte by
// byte, so it also reaches the second byte of a pair: 81 41 matches 81 61.
inline bool MatchesAt(const std::string& text, std::size_t at, std::size_t end,
                      const std::string& sought, bool fold) {
  if (at + sought.size() > end) {
    return false;
  }
  for (std::size_t k = 0; k < sought.size(); ++k) {
    unsigned char a = At(text, at + k);
    unsigned char b = At(sought, k);
    if (fold ? Fold(a) != Fold(b) : a != b) {
      return false;
    }
  }
  return true;
}

// Zero and negative starts mean the first character, the same as 1.
inline std::size_t StartOffset(int start) {
  return start <= 1 ? 0 : std::size_t(start) - 1;
}

// The order of the checks matters: a start past the end gives -1 even for an empty sought string,
// which otherwise gives 1 whatever the start.
inline int Find(const std::string& text, const std::string& sought, int start, bool fold) {
  const std::size_t from = StartOffset(start);
  if (from >= text.size()) {
    return -1;
  }
  if (sought.empty()) {
    return 1;
  }
  for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
    if (MatchesAt(text, i, text.size(), sought, fold)) {
      return int(i) + 1;
    }
  }
  return -1;
}

// A start is an exclusive end for the whole match: in "abab", "ab" with start 4 is found at 1,
// because the match at 3 would reach past the limit; without a start the answer is 3.
inline int FindFromEnd(const std::string& text, const std::string& sought, bool hasStart, int start,
                       bool fold) {
  std::size_t limit = text.size();
  if (hasStart) {
    if (start <= 1) {
      return -1;
    }
    if (std::size_t(start) - 1 < limit) {
      limit = std::size_t(start) - 1;
    }
  }
  if (limit == 0) {
    return -1;
  }
  if (sought.empty()) {
    return 1;
  }
  int last = -1;
  // Character boundaries are only known from the front, so the walk goes forward and keeps the
  // last hit.
  for (std::size_t i = 0; i < limit; i += CharLength(text, i)) {
    if (MatchesAt(text, i, limit, sought, fold)) {
      last = int(i) + 1;
    }
  }
  return last;
}

// A negative count replaces every match, zero none. The scan resumes after the matched bytes and
// never looks into the replacement: "aaa" with "aa" to "b" gives "ba".
inline std::string Replace(const std::string& text, const std::string& sought,
                           const std::string& replacement, int start, int count, bool fold) {
  const std::size_t from = StartOffset(start);
  if (text.empty() || sought.empty() || from >= text.size()) {
    return text;
  }
  std::string out = text.substr(0, from);
  int replaced = 0;
  for (std::size_t i = from; i < text.size();) {
    if ((count < 0 || replaced < count) && MatchesAt(text, i, text.size(), sought, fold)) {
      out += replacement;
      i += sought.size();
      ++replaced;
    } else {
      const std::size_t n = CharLength(text, i);
      out += text.substr(i, n);
      i += n;
    }
  }
  return out;
}

// Empty parts are kept except at the end: "a,,b," gives "a", "" and "b".
inline std::vector<std::string> Split(const std::string& text, const std::string& delimiter,
                                      bool hasMax, int maxParts) {
  std::vector<std::string> parts;
  if (text.empty() || (hasMax && maxParts <= 0)) {
    return parts;
  }
  if (delimiter.empty()) {
    parts.push_back(text);
    return parts;
  }
  std::size_t partStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (MatchesAt(text, i, text.size(), delimiter, false)) {
      parts.push_back(text.substr(partStart, i - partStart));
      // Reaching the maximum drops the rest of the text: "a,b,c" with a maximum of 2 gives "a" and
      // "b", not "b,c".
      if (hasMax && parts.size() == std::size_t(maxParts)) {
        return parts;
      }
      i += delimiter.size();
      partStart = i;
    } else {
      i += CharLength(text, i);
    }
  }
  if (partStart < text.size()) {
    parts.push_back(text.substr(partStart));
  }
  return parts;
}

// The text's characters, each as its own string.
inline std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    chars.push_back(text.substr(i, CharLength(text, i)));
  }
  return chars;
}

// Only the ASCII space and the two-byte space count; tabs and line ends do not.
inline bool IsSpace(const std::string& c) {
  return c == " " || c == "\xA1\xA1";
}

inline std::string Trim(const std::string& text) {
  const std::vector<std::string> chars = Characters(text);
  std::size_t first = 0;
  std::size_t last = chars.size();
  while (first < last && IsSpace(chars[first])) {
    ++first;
  }
  while (last > first && IsSpace(chars[last - 1])) {
    --last;
  }
  std::string out;
  for (std::size_t i = first; i < last; ++i) {
    out += chars[i];
  }
  return out;
}

// Going by characters protects pairs that merely touch: in B0 A1 A1 41 the middle A1 A1 belongs to
// two characters and stays.
inline std::string RemoveAllSpaces(const std::string& text) {
  std::string out;
  for (const std::string& c : Characters(text)) {
    if (!IsSpace(c)) {
      out += c;
    }
  }
  return out;
}

// Two-byte characters pass unchanged, even when their second byte is in the range of an ASCII
// capital.
inline std::string ToLower(const std::string& text) {
  std::string out;
  for (std::string c : Characters(text)) {
    if (c.size() == 1) {
      c[0] = char(Fold(At(c, 0)));
    }
    out += c;
  }
  return out;
}

// Every character in lower case as code page 936 has it, for the case-ignoring comparison.
inline std::string LowerForCompare(const std::string& text) {
  std::string out;
  for (std::string c : Characters(text)) {
    if (c.size() == 1) {
      c[0] = char(Fold(At(c, 0)));
    } else {
      const unsigned lead = At(c, 0);
      const unsigned second = At(c, 1);
      // These are the full-width Latin, Greek and Cyrillic capitals. The lower-case form has the
      // same lead byte and a higher second byte: A3 C1 becomes A3 E1.
      if ((lead == 0xA3 && second >= 0xC1 && second <= 0xDA) ||
          (lead == 0xA6 && second >= 0xA1 && second <= 0xB8) ||
          (lead == 0xA7 && second >= 0xA1 && second <= 0xC1)) {
        c[1] = char(second + (lead == 0xA3 ? 0x20 : lead == 0xA6 ? 0x20 : 0x30));
      }
    }
    out += c;
  }
  return out;
}

// When one string is a prefix of the other, the shorter comes first: "ab" against "abc" gives -1.
inline int Compare(const std::string& a, const std::string& b, bool fold) {
  const std::string x = fold ? LowerForCompare(a) : a;
  const std::string y = fold ? LowerForCompare(b) : b;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (At(x, i) != At(y, i)) {
      return At(x, i) < At(y, i) ? -1 : 1;
    }
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

// Reads leading white space, at most one sign, then digits up to the first other character; no
// digits give 0. Large values wrap to 32 bits.
inline int ToInt(const std::string& text) {
  std::string ascii;
  for (const std::string& c : Characters(text)) {
    if (c.size() == 1) {
      ascii += c;
    } else if (At(c, 0) == 0xA3 && At(c, 1) >= 0xA1 && At(c, 1) <= 0xFE) {
      // Full-width forms map onto ASCII by their second byte: A3 B5 gives 0x35, the digit 5.
      ascii += char(At(c, 1) - 0x80);
    } else if (c == "\xA1\xA1") {
      ascii += ' ';
    } else {
      ascii += '\x80';  // stands for any other character: not space, sign or digit
    }
  }
  std::size_t i = 0;
  while (i < ascii.size() && std::string(" \t\n\v\f\r").find(ascii[i]) != std::string::npos) {
    ++i;
  }
  bool negative = false;
  if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+')) {
    negative = ascii[i] == '-';
    ++i;
  }
  std::uint64_t value = 0;  // kept below 2^32 after each digit
  for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i) {
    value = (value * 10 + std::uint64_t(ascii[i] - '0')) % 4294967296u;
  }
  if (negative) {
    // Negates modulo 2^32; the second remainder brings a zero value back to 0 instead of 2^32.
    value = (4294967296u - value) % 4294967296u;
  }
  // The upper half of the range stands for negative numbers: 4294967295 becomes -1.
  return value >= 2147483648u ? int(std::int64_t(value) - 4294967296) : int(value);
}

inline std::string TextBetween(const std::string& text, const std::string& left,
                               const std::string& right, int start, bool fold) {
  const std::string quoteStandIn = "\x23\xD2\xFD\xBA\xC5";
  // Both markers may spell a double quote as this five-byte sequence, so it is turned into the
  // quote before the search.
  const std::string l = Replace(left, quoteStandIn, "\"", 1, -1, false);
  const std::string r = Replace(right, quoteStandIn, "\"", 1, -1, false);
  int p = Find(text, l, start, fold);
  if (p == -1) {
    return "";
  }
  // Moves past the left marker. In "a<b>c" with "<" and ">", p goes from 2 to 3, q is 4, and one
  // byte, "b", is returned.
  p += int(l.size());
  const int q = Find(text, r, p, fold);
  // An empty right marker is found at 1, which is never beyond p, so it gives an empty result.
  if (q == -1 || q <= p) {
    return "";
  }
  return text.substr(std::size_t(p) - 1, std::size_t(q - p));
}

}  // namespace zandrel::naive
