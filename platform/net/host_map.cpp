// The host mappings in force, kept for the process.
#include "platform/net/host_map.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zandrel::net {
namespace {

// Keeps the mappings as finished text in one mutex-guarded list: a ScopedHostMapping adds its
// entry when built and removes it when destroyed, and HostMappings copies what is there at that
// moment.
struct HostMap {
  std::mutex mutex;
  std::vector<std::string> entries;  // "host:port:127.0.0.1:loopbackPort"
};

HostMap& Map() {
  static HostMap map;
  return map;
}

}  // namespace

ScopedHostMapping::ScopedHostMapping(std::string host, std::uint16_t port,
                                     std::uint16_t loopbackPort)
    : entry_(host + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(loopbackPort)) {
  HostMap& map = Map();
  std::lock_guard lock(map.mutex);
  map.entries.push_back(entry_);
}

ScopedHostMapping::~ScopedHostMapping() {
  HostMap& map = Map();
  std::lock_guard lock(map.mutex);
  // Two live mappings may have equal text; erasing one match leaves the other object's entry in
  // force.
  auto found = std::find(map.entries.begin(), map.entries.end(), entry_);
  if (found != map.entries.end()) {
    map.entries.erase(found);
  }
}

StringList HostMappings() {
  HostMap& map = Map();
  std::lock_guard lock(map.mutex);
  return NewStringList(map.entries);
}

}  // namespace zandrel::net
