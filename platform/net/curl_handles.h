// Owners of libcurl's handles, and libcurl's process-wide start, made once.
#pragma once

#include "platform/net/curl_library.h"

#include <memory>
#include <string>
#include <vector>

namespace zandrel::net {

// Starts libcurl for the process on first use; every handle maker calls it.
void EnsureCurlStarted();

struct EasyCleanup {
  void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};

using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;

// Each is fatal on allocation failure, so callers never see null.
EasyHandle NewEasyHandle();
MultiHandle NewMultiHandle();
UrlHandle NewUrlHandle();
HeaderList MakeHeaderList(const std::vector<std::string>& lines);

}  // namespace zandrel::net
