// WinHttpCrackUrl: an http or https URL split in place, as pointers into the caller's string.
#include <optional>

#include "platform/text/characters.h"
#include "platform/winhttp/wide_text.h"
#include "platform/winhttp/winhttp_objects.h"

namespace zandrel::winhttp {
namespace {

std::optional<std::uint16_t> PortOf(std::u16string_view digits) {
  if (digits.empty() || digits.size() > 5) {
    return std::nullopt;
  }
  unsigned port = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    port = port * 10 + (c - u'0');
  }
  if (port == 0 || port > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(port);
}

void Report(const char16_t*& pointer, std::uint32_t& length, std::u16string_view part) {
  // The length is read before it is written: non-zero on entry asks for the part, and 0 leaves
  // both fields untouched. The part is not NUL-terminated, so the length written is its only end.
  if (length != 0) {
    pointer = part.data();
    length = static_cast<std::uint32_t>(part.size());
  }
}

}  // namespace

bool CrackUrl(const char16_t* url, std::uint32_t urlLength, std::uint32_t,
              URL_COMPONENTS* components) {
  if (url == nullptr || components == nullptr ||
      components->dwStructSize != sizeof(URL_COMPONENTS)) {
    return false;
  }
  std::u16string_view text = WideView(url, urlLength == 0 ? 0xFFFFFFFF : urlLength);
  std::size_t schemeEnd = text.find(u"://");
  if (schemeEnd == std::u16string_view::npos) {
    return false;
  }
  std::u16string_view scheme = text.substr(0, schemeEnd);
  using characters::SameIgnoringAsciiCase;
  int schemeNumber = SameIgnoringAsciiCase(scheme, u"http")    ? INTERNET_SCHEME_HTTP
                     : SameIgnoringAsciiCase(scheme, u"https") ? INTERNET_SCHEME_HTTPS
                                                               : 0;
  if (schemeNumber == 0) {
    return false;
  }
  std::u16string_view rest = text.substr(schemeEnd + 3);
  std::size_t authorityEnd = rest.find_first_of(u"/?#");
  std::u16string_view authority = rest.substr(0, authorityEnd);
  std::u16string_view after = authorityEnd == std::u16string_view::npos ? rest.substr(rest.size())
                                                                        : rest.substr(authorityEnd);

  std::u16string_view user, password;
  if (std::size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    std::u16string_view userInfo = authority.substr(0, at);
    std::size_t colon = userInfo.find(u':');
    user = userInfo.substr(0, colon);
    password = colon == std::u16string_view::npos ? userInfo.substr(userInfo.size())
                                                  : userInfo.substr(colon + 1);
    authority.remove_prefix(at + 1);
  }
  std::size_t hostEnd = authority.starts_with(u'[') ? authority.find(u']') : authority.rfind(u':');
  if (authority.starts_with(u'[')) {
    if (hostEnd == std::u16string_view::npos) {
      return false;
    }
    ++hostEnd;
  }
  std::u16string_view host = authority.substr(0, hostEnd);
  std::uint16_t port = schemeNumber == INTERNET_SCHEME_HTTPS ? 443 : 80;
  if (hostEnd < authority.size()) {
    if (authority[hostEnd] != u':') {
      return false;
    }
    std::optional<std::uint16_t> explicitPort = PortOf(authority.substr(hostEnd + 1));
    if (!explicitPort) {
      return false;
    }
    port = *explicitPort;
  }
  if (host.empty()) {
    return false;
  }
  std::size_t extraStart = after.find_first_of(u"?#");
  std::u16string_view path = after.substr(0, extraStart);
  std::u16string_view extra = extraStart == std::u16string_view::npos ? after.substr(after.size())
                                                                      : after.substr(extraStart);

  components->nScheme = schemeNumber;
  components->nPort = port;
  Report(components->lpszScheme, components->dwSchemeLength, scheme);
  Report(components->lpszHostName, components->dwHostNameLength, host);
  Report(components->lpszUserName, components->dwUserNameLength, user);
  Report(components->lpszPassword, components->dwPasswordLength, password);
  Report(components->lpszUrlPath, components->dwUrlPathLength, path);
  Report(components->lpszExtraInfo, components->dwExtraInfoLength, extra);
  return true;
}

}  // namespace zandrel::winhttp
