// The handle type that both HTTP client layers hand out.
#pragma once

namespace zandrel {

// An opaque handle of the WinHTTP or the WinINet layer; null is no handle. Each layer only
// accepts the handles that it made.
struct InternetHandleTag;
using HINTERNET = InternetHandleTag*;

}  // namespace zandrel
