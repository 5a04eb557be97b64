// Which certificate authorities the layers trust: the system's store, plus any that a test adds.
#pragma once

#include <curl/curl.h>

#include <string>

namespace zandrel::net {

// Trusts the PEM certificate authority `pem` in addition to the system's store for as long as it
// lives (tests only; verification itself is never turned off). Transfers started meanwhile see it.
class ScopedTrustedAuthority {
 public:
  explicit ScopedTrustedAuthority(std::string pem);
  ~ScopedTrustedAuthority();
  ScopedTrustedAuthority(const ScopedTrustedAuthority&) = delete;
  ScopedTrustedAuthority& operator=(const ScopedTrustedAuthority&) = delete;

 private:
  std::string pem_;
};

// Certificates verified, peer and host name, against the system's store and the added
// authorities.
void ApplyTrustStore(CURL* easy);

}  // namespace zandrel::net
