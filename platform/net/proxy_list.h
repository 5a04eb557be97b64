// Reading a proxy list as both layers take it: "host:port" for every scheme, or entries such as
// "http=host:port" for one scheme, separated by spaces or semicolons.
#pragma once

#include <optional>
#include <string_view>

#include "platform/net/transfer.h"

namespace zandrel::net {

// Nothing when the list is empty or names no proxy for http or https.
std::optional<ProxyRoute> ParseProxyList(std::string_view list);

}  // namespace zandrel::net
