// HttpFetch: one synchronous HTTP(S) request over WinHTTP, the page back as text.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// What a caller may give besides the URL, in the order of the operation's parameters. Inputs
// that are null read as empty; outputs that are null are written to a local and lost.
// `cookieJar` is the only argument for which null differs from empty: the received cookies are
// merged into a jar that is given, even an empty one, and into nothing when it is null.
struct HttpFetchOptions {
  int method = 0;  // 0 GET, 1 POST, 2 HEAD, 3 PUT, anything else GET
  const Text* postText = nullptr;
  Text* cookieJar = nullptr;
  Text* cookiesOut = nullptr;
  const Text* headers = nullptr;  // lines joined by CR LF, no final CR LF
  Text* rawHeadersOut = nullptr;
  bool noRedirect = false;
  const Text* user = nullptr;
  const Text* password = nullptr;
  const Text* proxy = nullptr;
  const Text* proxyUser = nullptr;
  const Text* proxyPassword = nullptr;
  int timeoutSeconds = 0;  // 0 or less: 30 s for each of the four time-outs
  Text* locationOut = nullptr;
  Text* statusOut = nullptr;
  Bytes* bodyOut = nullptr;
};

// The response body as Text (re-decoded when the page declares a charset other than GBK),
// whatever the status; "" when the request fails, with the numbered error text in `statusOut`.
// Processes pending window messages after each response header line and on its way out.
Text HttpFetch(const Text& url, const HttpFetchOptions& options = {});

}  // namespace zandrel
