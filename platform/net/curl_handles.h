// Owners of libcurl's handles, and libcurl's process-wide start, made once.
#pragma once

#include "platform/net/curl_library.h"
#include "platform/text/free_with.h"

#include <memory>
#include <string>
#include <vector>

namespace zandrel::net {

// Starts libcurl for the process on first use; every handle maker calls it.
void EnsureCurlStarted();

// libcurl is loaded at run time, so its free functions are reached through Curl() and each owner
// needs a named function of ours to call it.
inline void EasyCleanup(CURL* easy) {
  Curl().easy_cleanup(easy);
}
inline void MultiCleanup(CURLM* multi) {
  Curl().multi_cleanup(multi);
}
inline void ListCleanup(curl_slist* list) {
  Curl().slist_free_all(list);
}
inline void UrlCleanup(CURLU* url) {
  Curl().url_cleanup(url);
}

using EasyHandle = std::unique_ptr<CURL, FreeWith<EasyCleanup>>;
using MultiHandle = std::unique_ptr<CURLM, FreeWith<MultiCleanup>>;
using StringList = std::unique_ptr<curl_slist, FreeWith<ListCleanup>>;
using UrlHandle = std::unique_ptr<CURLU, FreeWith<UrlCleanup>>;

// Each is fatal on allocation failure, so callers never see null.
EasyHandle NewEasyHandle();
MultiHandle NewMultiHandle();
UrlHandle NewUrlHandle();
// libcurl's string list of `lines`, each as given, in order: null (no list) when there are none.
// Fatal on allocation failure, as the others.
StringList NewStringList(const std::vector<std::string>& lines);

}  // namespace zandrel::net
