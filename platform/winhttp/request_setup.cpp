// What a request is given before it is sent: time-outs, credentials, options, header lines.
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/net/request_headers.h"

#include "platform/winhttp/wide_text.h"
#include "platform/winhttp/winhttp_objects.h"

namespace zandrel::winhttp {
namespace {

constexpr std::uint32_t kAddIfNew = 0x10000000;

// The request while it can still be changed: known, and not yet sent.
Request* Unsent(HINTERNET handle) {
  Request* request = Handles().Find<Request>(handle);
  return request != nullptr && !request->sent ? request : nullptr;
}

// A time-out in milliseconds; 0 and -1, which ask for no limit, keep the bounded default.
bool TakeTimeout(int value, net::Milliseconds fallback, net::Milliseconds& into) {
  if (value < -1) {
    return false;
  }
  into = value > 0 ? net::Milliseconds(value) : fallback;
  return true;
}

// The block's lines, empty ones skipped; nothing when a line is no header or cannot go out as one.
std::optional<std::vector<std::string>> HeaderLines(std::string_view block) {
  std::vector<std::string> lines = net::SplitHeaderText(block);
  for (const std::string& line : lines) {
    if (net::HeaderName(line).empty() || !net::IsSendableLine(line)) {
      return std::nullopt;
    }
  }
  return lines;
}

bool Names(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    if (net::SameHeaderName(net::HeaderName(line), name)) {
      return true;
    }
  }
  return false;
}

void RemoveNamed(std::vector<std::string>& lines, std::string_view name) {
  std::erase_if(lines, [&](const std::string& line) {
    return net::SameHeaderName(net::HeaderName(line), name);
  });
}

}  // namespace

bool SetTimeouts(HINTERNET handle, int resolveMs, int connectMs, int sendMs, int receiveMs) {
  Request* request = Unsent(handle);
  if (request == nullptr) {
    return false;
  }
  net::Timeouts timeouts;
  if (!TakeTimeout(resolveMs, kDefaultTimeouts.resolve, timeouts.resolve) ||
      !TakeTimeout(connectMs, kDefaultTimeouts.connect, timeouts.connect) ||
      !TakeTimeout(sendMs, kDefaultTimeouts.send, timeouts.send) ||
      !TakeTimeout(receiveMs, kDefaultTimeouts.receive, timeouts.receive)) {
    return false;
  }
  request->settings.timeouts = timeouts;
  return true;
}

bool SetCredentials(HINTERNET handle, std::uint32_t authTarget, std::uint32_t authScheme,
                    const char16_t* userName, const char16_t* password, void* reserved) {
  Request* request = Unsent(handle);
  if (request == nullptr || authScheme != WINHTTP_AUTH_SCHEME_BASIC || userName == nullptr ||
      reserved != nullptr) {
    return false;
  }
  net::Credentials credentials{WireText(WideView(userName)), WireText(WideView(password))};
  if (authTarget == WINHTTP_AUTH_TARGET_SERVER) {
    request->settings.server = credentials;
  } else if (authTarget == WINHTTP_AUTH_TARGET_PROXY) {
    request->settings.proxyCredentials = credentials;
  } else {
    return false;
  }
  return true;
}

bool SetOption(HINTERNET handle, std::uint32_t option, const void* buffer,
               std::uint32_t bufferLength) {
  Request* request = Unsent(handle);
  if (request == nullptr || option != WINHTTP_OPTION_DISABLE_FEATURE || buffer == nullptr ||
      bufferLength != sizeof(std::uint32_t)) {
    return false;
  }
  std::uint32_t features = 0;
  std::memcpy(&features, buffer, sizeof features);
  request->disableCookies |= (features & WINHTTP_DISABLE_COOKIES) != 0;
  request->disableRedirects |= (features & WINHTTP_DISABLE_REDIRECTS) != 0;
  return true;
}

bool AddRequestHeaders(HINTERNET handle, const char16_t* headers, std::uint32_t headersLength,
                       std::uint32_t modifiers) {
  Request* request = Unsent(handle);
  if (request == nullptr || headers == nullptr || headersLength == 0) {
    return false;
  }
  std::optional<std::vector<std::string>> lines =
      HeaderLines(WireText(WideView(headers, headersLength)));
  if (!lines) {
    return false;
  }
  bool add = (modifiers & (WINHTTP_ADDREQ_FLAG_ADD | kAddIfNew)) != 0 ||
             (modifiers & WINHTTP_ADDREQ_FLAG_REPLACE) == 0;
  bool replace = (modifiers & WINHTTP_ADDREQ_FLAG_REPLACE) != 0;
  std::vector<std::string> added = request->addedHeaders;
  for (const std::string& line : *lines) {
    std::string name(net::HeaderName(line));
    bool present = Names(added, name) || Names(request->ownHeaders, name);
    if ((modifiers & kAddIfNew) != 0 && present) {
      return false;
    }
    if (!add && !present) {
      return false;  // replace only: nothing of that name to replace
    }
  }
  // A header of the block replaces the library's own and those of earlier calls of that name;
  // the block's own lines all go, duplicates included.
  for (const std::string& line : *lines) {
    std::string name(net::HeaderName(line));
    if (replace) {
      RemoveNamed(added, name);
    }
    RemoveNamed(request->ownHeaders, name);
  }
  added.insert(added.end(), lines->begin(), lines->end());
  request->addedHeaders = std::move(added);
  return true;
}

}  // namespace zandrel::winhttp
