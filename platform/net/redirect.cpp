// Redirect targets through libcurl's URL parser, which resolves relative references.
#include "platform/net/redirect.h"

#include "platform/net/curl_handles.h"

namespace zandrel::net {
namespace {

std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (Curl().url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) {
    return "";
  }
  std::string copy(text);
  Curl().free(text);
  return copy;
}

// Parsed, or nothing when the text is no absolute address.
UrlHandle Parse(const std::string& url) {
  UrlHandle parsed = NewUrlHandle();
  if (Curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return nullptr;
  }
  return parsed;
}

}  // namespace

std::optional<std::string> ResolveLocation(const std::string& base, const std::string& location) {
  UrlHandle url = Parse(base);
  if (!url || location.empty() ||
      Curl().url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return std::nullopt;
  }
  std::string resolved = Part(url.get(), CURLUPART_URL);
  if (resolved.empty()) {
    return std::nullopt;
  }
  return resolved;
}

std::string SchemeOf(const std::string& url) {
  UrlHandle parsed = Parse(url);
  return parsed ? Part(parsed.get(), CURLUPART_SCHEME) : "";
}

bool HopAllowed(const RedirectRules& rules, const std::string& from, const std::string& to) {
  std::string fromScheme = SchemeOf(from);
  std::string toScheme = SchemeOf(to);
  if (toScheme != "http" && toScheme != "https") {
    return false;
  }
  if (fromScheme == "http" && toScheme == "https") {
    return rules.httpToHttps;
  }
  if (fromScheme == "https" && toScheme == "http") {
    return rules.httpsToHttp;
  }
  return true;
}

bool SameOrigin(const std::string& a, const std::string& b) {
  UrlHandle first = Parse(a);
  UrlHandle second = Parse(b);
  if (!first || !second) {
    return false;
  }
  return Part(first.get(), CURLUPART_SCHEME) == Part(second.get(), CURLUPART_SCHEME) &&
         Part(first.get(), CURLUPART_HOST) == Part(second.get(), CURLUPART_HOST) &&
         Part(first.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT) ==
             Part(second.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

}  // namespace zandrel::net
