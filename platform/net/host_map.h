// Where a host name leads: the resolver's answer, unless a test maps a name to the loopback server.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "platform/net/curl_handles.h"

namespace zandrel::net {

// For as long as it lives, connections to `host`:`port` go to 127.0.0.1:`loopbackPort` instead
// (tests only: a link naming "music.example" reaches the test server). The request itself is
// unchanged: its Host header and the name a certificate must carry stay `host`.
class ScopedHostMapping {
 public:
  ScopedHostMapping(std::string host, std::uint16_t port, std::uint16_t loopbackPort);
  ~ScopedHostMapping();
  ScopedHostMapping(const ScopedHostMapping&) = delete;
  ScopedHostMapping& operator=(const ScopedHostMapping&) = delete;

 private:
  std::string entry_;
};

// The mappings in force, for CURLOPT_CONNECT_TO; null when there are none.
StringList HostMappings();

}  // namespace zandrel::net
