// Loading libcurl by its name on first use; what cannot be loaded is fatal, as for any system
// library the program calls by name.
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/text/fatal.h"

namespace zandrel::net {
namespace {

// The library's ABI name, that of the headers this layer is built against.
constexpr const char* kLibraryName = "libcurl.so.4";

std::string LoadError(const std::string& what) {
  const char* reason = dlerror();
  return "libcurl could not be loaded: " + what +
         (reason != nullptr ? std::string(" (") + reason + ")" : "");
}

template <typename Function>
void Resolve(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(dlsym(library, name));
  if (entry == nullptr) {
    FatalError(LoadError(name));
  }
}

CurlFunctions Load() {
  // Bound now, so that a missing function shows here rather than in the middle of a request;
  // local, so that its symbols serve no other library of the process.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    FatalError(LoadError(kLibraryName));
  }
  CurlFunctions curl{};
  Resolve(library, "curl_global_init", curl.global_init);
  Resolve(library, "curl_free", curl.free);
  Resolve(library, "curl_easy_init", curl.easy_init);
  Resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
  Resolve(library, "curl_easy_setopt", curl.easy_setopt);
  Resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
  Resolve(library, "curl_easy_pause", curl.easy_pause);
  Resolve(library, "curl_multi_init", curl.multi_init);
  Resolve(library, "curl_multi_cleanup", curl.multi_cleanup);
  Resolve(library, "curl_multi_add_handle", curl.multi_add_handle);
  Resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle);
  Resolve(library, "curl_multi_perform", curl.multi_perform);
  Resolve(library, "curl_multi_poll", curl.multi_poll);
  Resolve(library, "curl_multi_info_read", curl.multi_info_read);
  Resolve(library, "curl_share_init", curl.share_init);
  Resolve(library, "curl_share_setopt", curl.share_setopt);
  Resolve(library, "curl_slist_append", curl.slist_append);
  Resolve(library, "curl_slist_free_all", curl.slist_free_all);
  Resolve(library, "curl_url", curl.url);
  Resolve(library, "curl_url_cleanup", curl.url_cleanup);
  Resolve(library, "curl_url_get", curl.url_get);
  Resolve(library, "curl_url_set", curl.url_set);
  return curl;
}

}  // namespace

const CurlFunctions& Curl() {
  // Kept loaded until the process ends: handles and the cookie share live that long.
  static const CurlFunctions curl = Load();
  return curl;
}

}  // namespace zandrel::net
