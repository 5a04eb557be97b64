// Where a redirect leads, and whether a hop may be taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel::net {

// Which redirects a request follows by itself. Only http and https are ever followed.
struct RedirectRules {
  bool follow = true;
  bool httpToHttps = true;
  bool httpsToHttp = false;
};

inline constexpr int kMaxRedirects = 10;

// The absolute address that `location` names, read against `base`; nothing when it is none.
std::optional<std::string> ResolveLocation(const std::string& base, const std::string& location);

// "http", "https", another scheme in lower case, or "" for no address.
std::string SchemeOf(const std::string& url);

// Whether a hop from `from` to `to` keeps to the rules' schemes.
bool HopAllowed(const RedirectRules& rules, const std::string& from, const std::string& to);

// Same scheme, host and port.
bool SameOrigin(const std::string& a, const std::string& b);

}  // namespace zandrel::net
