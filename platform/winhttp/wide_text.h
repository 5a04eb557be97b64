// The layer's UTF-16 strings and how they reach the wire.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zandrel::winhttp {

// A NUL-terminated string, or its first `length` code units; `length` -1 (0xFFFFFFFF) reads up
// to the NUL. Null gives the empty view.
std::u16string_view WideView(const char16_t* text, std::uint32_t length = 0xFFFFFFFF);

// Header text, agent and credentials in the system's ANSI code page (936), as WinHTTP sends them.
std::string WireText(std::u16string_view text);
// Wire bytes back to UTF-16 by the same code page.
std::u16string WideFromWire(const std::string& bytes);
// A host name or path for a URL: UTF-8, with bytes outside printable ASCII percent-escaped.
std::string UrlText(std::u16string_view text);

}  // namespace zandrel::winhttp
