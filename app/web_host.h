// The music service's web host, shared by the window's caption and the request headers.
#pragma once

#include <string_view>

namespace zandrel {

inline constexpr std::string_view kWebHost = ZANDREL_WEB_HOST;
static_assert(kWebHost.size() == 13, "ZANDREL_WEB_HOST must be exactly 13 bytes");

}  // namespace zandrel
