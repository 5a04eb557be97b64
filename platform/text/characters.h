// How the text operations see bytes: double-byte characters, ASCII letters and the two spaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace zandrel::characters {

// A byte of 0x80 or above begins a double-byte character; the byte after it, whatever it is,
// is that character's second byte.
constexpr bool IsLeadByte(unsigned char byte) {
  return byte >= 0x80;
}

// 'A' to 'Z' as 'a' to 'z'; every other byte or UTF-16 code unit stays as it is.
template <typename Char>
constexpr Char FoldAsciiLetter(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// Equal but for the case of ASCII letters: how header names, URL schemes, COM member names and
// charset labels compare. Nothing beyond ASCII is folded.
template <typename Char>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<Char> a,
                                     std::type_identity_t<std::basic_string_view<Char>> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) {
           return FoldAsciiLetter(x) == FoldAsciiLetter(y);
         });
}

inline unsigned char ByteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

// Bytes in the character that begins at `at`: a lead byte at the very end stands alone.
inline std::size_t CharacterLength(std::string_view text, std::size_t at) {
  return IsLeadByte(ByteAt(text, at)) && at + 1 < text.size() ? 2 : 1;
}

inline constexpr unsigned char kSpace = 0x20;
inline constexpr unsigned char kFullWidthSpaceByte = 0xA1;  // A1 A1 is the full-width space

// Whether the character of `length` bytes at `at` is an ASCII or a full-width space.
inline bool IsSpaceCharacter(std::string_view text, std::size_t at, std::size_t length) {
  if (length == 1) {
    return ByteAt(text, at) == kSpace;
  }
  return ByteAt(text, at) == kFullWidthSpaceByte && ByteAt(text, at + 1) == kFullWidthSpaceByte;
}

// `text` without the spaces and tabs at either end, as a header's name and value are cut out of
// its line.
constexpr std::string_view TrimSpacesAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace zandrel::characters
