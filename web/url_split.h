// Cutting the host, port and path out of an address with text operations alone, leniently:
// every input gives a result.
#pragma once

#include <optional>

#include "platform/text/text.h"

namespace zandrel {

struct UrlHostOptions {
  // Shorten the host to its last two labels (by scheme), or to one label less (by count).
  bool lastTwoLabels = false;
  // Keep ":port" after the host.
  bool keepPort = false;
  // Omitted: the host is taken after the scheme. Given, 0 included: the scheme texts are
  // removed and the host keeps its last extraLabels + 2 labels (+ 1 with lastTwoLabels).
  std::optional<int> extraLabels = std::nullopt;
};

// The host in small letters, e.g. UrlHost(url, {.keepPort = true}).
Text UrlHost(const Text& url, const UrlHostOptions& options = {});

// The port after the host's last ":", read as a number; else 443 for https and 80 otherwise.
int UrlPort(const Text& url);

// The address from the first "/" after its host on, as written; "/" when there is none.
Text UrlPath(const Text& url);

}  // namespace zandrel
