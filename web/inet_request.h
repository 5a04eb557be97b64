// InetRequest: one synchronous HTTP(S) request over WinINet, the response body back as bytes.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// What a caller may give besides the URL, in the order of the operation's parameters. Inputs
// that are null read as empty; outputs and in/out values that are null are written to a local
// and lost. `cookieJar` is the only argument for which null differs from empty: a jar that is
// given, even an empty one, turns the layer's automatic cookies off for this request and has the
// received cookies merged into it; null leaves the automatic cookies on and merges nothing.
struct InetRequestOptions {
  int method = 0;  // 0 GET, 1 POST, 2 HEAD, anything else GET
  const Text* postText = nullptr;
  Text* cookieJar = nullptr;
  Text* cookiesOut = nullptr;
  Text* headers = nullptr;  // lines joined by CR LF, no final CR LF; receives the default lines
  Text* rawHeadersOut = nullptr;
  bool noRedirect = false;
  Bytes* postBytes = nullptr;  // receives postText's bytes when it is empty (POST and HEAD)
  const Text* proxy = nullptr;
};

// The response body, byte for byte, whatever the status; the empty byte array when a handle
// cannot be opened or nothing was read. Processes no window messages.
Bytes InetRequest(const Text& url, const InetRequestOptions& options = {});

}  // namespace zandrel
