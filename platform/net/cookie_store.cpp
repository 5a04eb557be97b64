// The cookie store: a libcurl share of cookie data, guarded by one mutex, alive for the process.
#include "platform/net/cookie_store.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// A handle that never transfers: it reads and rewrites the store for BoundProcessCookieStore.
struct StoreKeeper {
  StoreKeeper() : easy(NewEasyHandle()) {
    Curl().easy_setopt(easy.get(), CURLOPT_SHARE, ProcessShare());
    Curl().easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "");
  }
  std::mutex mutex;
  EasyHandle easy;
  // The order in which each cookie (domain, path, name) was first seen: its age.
  std::unordered_map<std::string, std::uint64_t> firstSeen;
  std::uint64_t seen = 0;
};

StoreKeeper& Keeper() {
  static StoreKeeper keeper;
  return keeper;
}

// The store's cookies as libcurl lists them: tab-separated fields, domain first.
std::vector<std::string> StoredLines(CURL* easy) {
  std::vector<std::string> lines;
  curl_slist* list = nullptr;
  if (Curl().easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
    for (curl_slist* item = list; item != nullptr; item = item->next) {
      lines.emplace_back(item->data);
    }
  }
  Curl().slist_free_all(list);
  return lines;
}

std::string_view Field(std::string_view line, int index) {
  for (int i = 0; i < index; ++i) {
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      return {};
    }
    line.remove_prefix(tab + 1);
  }
  return line.substr(0, line.find('\t'));
}

std::string_view HostOf(std::string_view line) {
  std::string_view domain = Field(line, 0);
  if (domain.starts_with("#HttpOnly_")) {
    domain.remove_prefix(std::string_view("#HttpOnly_").size());
  }
  if (domain.starts_with('.')) {
    domain.remove_prefix(1);
  }
  return domain;
}

std::string KeyOf(std::string_view line) {
  return std::string(HostOf(line)) + '\t' + std::string(Field(line, 2)) + '\t' +
         std::string(Field(line, 5));
}

}  // namespace

void BoundProcessCookieStore() {
  StoreKeeper& keeper = Keeper();
  std::lock_guard lock(keeper.mutex);
  std::vector<std::string> lines = StoredLines(keeper.easy.get());
  struct Stored {
    std::uint64_t age;
    const std::string* line;
  };
  std::vector<Stored> stored;
  stored.reserve(lines.size());
  std::unordered_map<std::string, std::uint64_t> firstSeen;
  for (const std::string& line : lines) {
    std::string key = KeyOf(line);
    auto known = keeper.firstSeen.find(key);
    std::uint64_t age = known != keeper.firstSeen.end() ? known->second : keeper.seen++;
    firstSeen.emplace(std::move(key), age);
    stored.push_back({age, &line});
  }
  keeper.firstSeen = std::move(firstSeen);
  if (stored.size() <= kMaxCookiesPerHost) {
    return;  // no host can be past its bound, nor the store past its own
  }
  std::sort(stored.begin(), stored.end(),
            [](const Stored& a, const Stored& b) { return a.age > b.age; });
  std::unordered_map<std::string_view, std::size_t> perHost;
  std::vector<const std::string*> kept;
  for (const Stored& cookie : stored) {
    std::size_t& ofHost = perHost[HostOf(*cookie.line)];
    if (ofHost < kMaxCookiesPerHost && kept.size() < kMaxCookies) {
      ++ofHost;
      kept.push_back(cookie.line);
    }
  }
  if (kept.size() == stored.size()) {
    return;
  }
  // libcurl removes no single cookie on request: the store is emptied and the kept ones put
  // back, oldest first, so that their order among themselves stays as it was.
  CURL* easy = keeper.easy.get();
  Curl().easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
  std::unordered_map<std::string, std::uint64_t> keptSeen;
  for (auto line = kept.rbegin(); line != kept.rend(); ++line) {
    Curl().easy_setopt(easy, CURLOPT_COOKIELIST, (*line)->c_str());
    std::string key = KeyOf(**line);
    keptSeen.emplace(key, keeper.firstSeen[key]);
  }
  keeper.firstSeen = std::move(keptSeen);
}

std::size_t ProcessCookieCount() {
  StoreKeeper& keeper = Keeper();
  std::lock_guard lock(keeper.mutex);
  return StoredLines(keeper.easy.get()).size();
}

void JoinProcessCookieStore(CURL* easy) {
  Curl().easy_setopt(easy, CURLOPT_SHARE, ProcessShare());
  UsePrivateCookies(easy);
}

void UsePrivateCookies(CURL* easy) {
  // "" starts the cookie engine without reading any file.
  Curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

}  // namespace zandrel::net
