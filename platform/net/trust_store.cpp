// The trust store: with authorities added, one PEM bundle of the system's authorities and the
// added ones, handed to libcurl as a blob (a blob replaces the CA file, so it must hold both).
#include "platform/net/trust_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/net/curl_library.h"

namespace zandrel::net {
namespace {

// Generous for a system bundle, small enough that a broken file costs nothing.
constexpr std::streamsize kMaxSystemBundleBytes = 16 << 20;

struct TrustStore {
  std::mutex mutex;
  std::vector<std::string> added;
  std::string bundle;  // the system's bundle and the added authorities; empty when none added
};

TrustStore& Store() {
  static TrustStore store;
  return store;
}

std::string ReadSystemBundle(CURL* easy) {
  char* path = nullptr;
  if (Curl().easy_getinfo(easy, CURLINFO_CAINFO, &path) != CURLE_OK || path == nullptr) {
    return "";
  }
  std::ifstream file(path, std::ios::binary);
  std::string bundle;
  bundle.resize(static_cast<std::size_t>(kMaxSystemBundleBytes));
  file.read(bundle.data(), kMaxSystemBundleBytes);
  bundle.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return bundle;
}

}  // namespace

ScopedTrustedAuthority::ScopedTrustedAuthority(std::string pem) : pem_(std::move(pem)) {
  TrustStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.added.push_back(pem_);
  store.bundle.clear();
}

ScopedTrustedAuthority::~ScopedTrustedAuthority() {
  TrustStore& store = Store();
  std::lock_guard lock(store.mutex);
  auto found = std::find(store.added.begin(), store.added.end(), pem_);
  if (found != store.added.end()) {
    store.added.erase(found);
  }
  store.bundle.clear();
}

void ApplyTrustStore(CURL* easy) {
  Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  TrustStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (store.added.empty()) {
    return;
  }
  if (store.bundle.empty()) {
    store.bundle = ReadSystemBundle(easy);
    for (const std::string& pem : store.added) {
      store.bundle += "\n" + pem;
    }
  }
  curl_blob blob{store.bundle.data(), store.bundle.size(), CURL_BLOB_COPY};
  Curl().easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace zandrel::net
