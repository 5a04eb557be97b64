// Making libcurl's handles; running out of memory here is fatal, as everywhere.
#include "platform/net/curl_handles.h"

#include <mutex>

#include "platform/text/fatal.h"

namespace zandrel::net {

void EnsureCurlStarted() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (Curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      FatalError("libcurl could not start");
    }
  });
}

EasyHandle NewEasyHandle() {
  EnsureCurlStarted();
  EasyHandle easy(Curl().easy_init());
  if (!easy) {
    FatalError("out of memory (curl_easy_init)");
  }
  return easy;
}

MultiHandle NewMultiHandle() {
  EnsureCurlStarted();
  MultiHandle multi(Curl().multi_init());
  if (!multi) {
    FatalError("out of memory (curl_multi_init)");
  }
  return multi;
}

UrlHandle NewUrlHandle() {
  EnsureCurlStarted();
  UrlHandle url(Curl().url());
  if (!url) {
    FatalError("out of memory (curl_url)");
  }
  return url;
}

StringList NewStringList(const std::vector<std::string>& lines) {
  StringList list;
  for (const std::string& line : lines) {
    curl_slist* longer = Curl().slist_append(list.get(), line.c_str());
    if (longer == nullptr) {
      FatalError("out of memory (curl_slist_append)");
    }
    list.release();
    list.reset(longer);
  }
  return list;
}

}  // namespace zandrel::net
