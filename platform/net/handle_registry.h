// The handles a layer has handed out, so that it accepts only its own, of the right kind.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "platform/net/hinternet.h"

namespace zandrel::net {

// `Object` is a std::variant of the layer's handle kinds. A handle is the address of its object,
// but it is only ever looked up, never followed, so a stale or foreign handle is simply unknown.
template <typename Object>
class HandleRegistry {
 public:
  HINTERNET Add(Object object) {
    auto owned = std::make_unique<Object>(std::move(object));
    HINTERNET handle = reinterpret_cast<HINTERNET>(owned.get());
    std::lock_guard lock(mutex_);
    objects_.emplace(handle, std::move(owned));
    return handle;
  }

  // The handle's object when it is of kind `Kind`, else null.
  template <typename Kind>
  Kind* Find(HINTERNET handle) {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : std::get_if<Kind>(found->second.get());
  }

  // False for null and for handles that are not (or no longer) this layer's.
  bool Close(HINTERNET handle) {
    std::unique_ptr<Object> closing;
    {
      std::lock_guard lock(mutex_);
      auto found = objects_.find(handle);
      if (found == objects_.end()) {
        return false;
      }
      closing = std::move(found->second);
      objects_.erase(found);
    }
    return true;  // `closing` ends its transfer outside the lock
  }

 private:
  std::mutex mutex_;
  std::map<HINTERNET, std::unique_ptr<Object>> objects_;
};

}  // namespace zandrel::net
