// Host, port and path of an address, cut out with text operations.
#include "web/url_split.h"

#include <algorithm>

#include "text/text_between.h"

namespace zandrel {
namespace {

const Text kHttp = "http://";
const Text kHttps = "https://";

Text HostByScheme(const Text& url, bool lastTwoLabels) {
  Text u = ToLower(url);
  if (Right(u, 1) != "/") {
    u += "/";
  }
  Text host;
  if (Left(u, Length(kHttps)) == kHttps) {
    host = TextBetween(u, kHttps, "/");
  } else {
    // "https://" counts only at the very start, "http://" anywhere.
    if (Find(u, kHttp) == -1) {
      u = kHttp + u;
    }
    host = TextBetween(u, kHttp, "/");
  }
  if (lastTwoLabels) {
    // The port is still attached here and travels with the last label.
    const TextArray labels = Split(host, ".");
    if (labels.size() >= 2) {
      host = labels[labels.size() - 2] + "." + labels.back();
    }
  }
  return host;
}

Text HostByLabelCount(const Text& url, bool lastTwoLabels, int extraLabels) {
  Text host = ToLower(url);
  host = Replace(host, kHttp, {}, 1, -1, Case::kSensitive);
  host = Replace(host, kHttps, {}, 1, -1, Case::kSensitive);
  const int slash = Find(host, "/");
  if (slash > 0) {
    host = Left(host, slash - 1);
  }

  // Dots are counted from the end, a dot in the very last byte not counting. Each search starts
  // before the last dot found, so the loop ends within the host's length whatever the count.
  const int length = Length(host);
  int dot = length;
  for (int searches = std::max(extraLabels, 0); dot != -1; --searches) {
    dot = FindFromEnd(host, ".", dot);
    if (searches == 0) {
      break;
    }
  }
  if (lastTwoLabels) {
    return Right(host, length - dot);
  }
  if (dot == -1) {
    return host;
  }
  const int dotBefore = FindFromEnd(host, ".", dot);
  return dotBefore == -1 ? host : Right(host, length - dotBefore);
}

Text WithoutPort(const Text& host) {
  const int colon = Find(host, ":");
  return colon > 0 ? Left(host, colon - 1) : host;
}

}  // namespace

Text UrlHost(const Text& url, const UrlHostOptions& options) {
  const Text host = options.extraLabels
                        ? HostByLabelCount(url, options.lastTwoLabels, *options.extraLabels)
                        : HostByScheme(url, options.lastTwoLabels);
  return options.keepPort ? host : WithoutPort(host);
}

int UrlPort(const Text& url) {
  const Text host = UrlHost(url, {.keepPort = true});
  const int colon = FindFromEnd(host, ":");
  if (colon != -1) {
    return ToInt(Right(host, Length(host) - colon));
  }
  return Left(ToLower(url), 5) == "https" ? 443 : 80;
}

Text UrlPath(const Text& url) {
  const Text host = UrlHost(url);
  const int hostAt = Find(url, host, 1, Case::kInsensitive);
  const int slash = Find(url, "/", hostAt);
  return slash > 0 ? Right(url, Length(url) - slash + 1) : Text("/");
}

}  // namespace zandrel
