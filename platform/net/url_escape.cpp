// Percent-escaping of the bytes a request line cannot carry.
#include "platform/net/url_escape.h"

namespace zandrel::net {

std::string EscapeUrlBytes(std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char byte : bytes) {
    if (byte <= 0x20 || byte >= 0x7F) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += static_cast<char>(byte);
    }
  }
  return escaped;
}

}  // namespace zandrel::net
