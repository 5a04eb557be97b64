// UTF-16 to wire bytes: header text by code page 936 (the system's ANSI code page), URL parts as
// escaped UTF-8.
#include "platform/winhttp/wide_text.h"

#include "platform/codepage/codepage.h"
#include "platform/net/url_escape.h"

namespace zandrel::winhttp {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes hold 11 bits: the lead byte takes the top five and the continuation byte the low
    // six.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes hold 16 bits: U+4E2D gives 0xE4, 0xB8, 0xAD.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Joins a surrogate pair into one code point and steps over its second half: 0xD83D 0xDE00
    // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no valid UTF-8 form, so it becomes the replacement
      // character.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

std::u16string_view WideView(const char16_t* text, std::uint32_t length) {
  // Must come first, since a string_view may not be built from a null pointer by scanning for its
  // NUL.
  if (text == nullptr) {
    return {};
  }
  if (length == 0xFFFFFFFF) {
    return std::u16string_view(text);
  }
  // The view borrows the caller's memory and does not stop at a NUL inside `length`.
  return std::u16string_view(text, length);
}

std::string WireText(std::u16string_view text) {
  return TextFromU16String(text).str();
}

std::u16string WideFromWire(const std::string& bytes) {
  return U16StringFromText(Text(bytes));
}

std::string UrlText(std::u16string_view text) {
  return net::EscapeUrlBytes(Utf8(text));
}

}  // namespace zandrel::winhttp
