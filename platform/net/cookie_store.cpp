// The cookie store: a libcurl share of cookie data, guarded by one mutex, alive for the process.
#include "platform/net/cookie_store.h"

#include <mutex>

#include "platform/net/curl_handles.h"
#include "platform/text/fatal.h"

namespace zandrel::net {
namespace {

// One mutex for each kind of shared data, so that libcurl locking two kinds at once cannot
// deadlock on itself.
std::mutex& MutexFor(curl_lock_data data) {
  static std::mutex mutexes[CURL_LOCK_DATA_LAST];
  return mutexes[data < CURL_LOCK_DATA_LAST ? data : CURL_LOCK_DATA_NONE];
}

void Lock(CURL*, curl_lock_data data, curl_lock_access, void*) {
  MutexFor(data).lock();
}
void Unlock(CURL*, curl_lock_data data, void*) {
  MutexFor(data).unlock();
}

CURLSH* ProcessShare() {
  // Lives until the process ends: handles may be joined to it at any time before.
  static CURLSH* share = [] {
    EnsureCurlStarted();
    CURLSH* made = Curl().share_init();
    if (made == nullptr) {
      FatalError("out of memory (curl_share_init)");
    }
    Curl().share_setopt(made, CURLSHOPT_LOCKFUNC, Lock);
    Curl().share_setopt(made, CURLSHOPT_UNLOCKFUNC, Unlock);
    Curl().share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    return made;
  }();
  return share;
}

}  // namespace

void JoinProcessCookieStore(CURL* easy) {
  Curl().easy_setopt(easy, CURLOPT_SHARE, ProcessShare());
  UsePrivateCookies(easy);
}

void UsePrivateCookies(CURL* easy) {
  // "" starts the cookie engine without reading any file.
  Curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

}  // namespace zandrel::net
