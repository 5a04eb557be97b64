// The three handles that one HttpFetch or InetRequest call opens, and the order they close in.
#pragma once

#include "platform/net/hinternet.h"

namespace zandrel {

// One call's handles, each null until its step opens it: the root (WinHTTP's session, WinINet's
// Internet handle), the connection opened on it and the request opened on that. When the owner
// goes they are closed request first, then connection, then root, each handed to the layer's
// `Close`, which says what is done with one that was never opened.
template <typename Close>
struct CallHandles {
  CallHandles() = default;
  CallHandles(const CallHandles&) = delete;
  CallHandles& operator=(const CallHandles&) = delete;
  ~CallHandles() {
    const Close close;
    close(request);
    close(connection);
    close(root);
  }

  HINTERNET root = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

}  // namespace zandrel
