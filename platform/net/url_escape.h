// Bytes of a URL part made safe for the request line.
#pragma once

#include <string>
#include <string_view>

namespace zandrel::net {

// Bytes outside printable ASCII (controls, space, 0x7F and above) as %XX; the rest as they are.
std::string EscapeUrlBytes(std::string_view bytes);

}  // namespace zandrel::net
