// The process's one in-memory cookie store, which WinINet-style requests share.
#pragma once

#include <curl/curl.h>

namespace zandrel::net {

// Makes `easy` keep and send its cookies through the process's store: cookies a response sets
// are sent with later requests to that site, by any handle joined to the store. Never written
// to a file.
void JoinProcessCookieStore(CURL* easy);

// Cookies for this one request alone (across its redirects), forgotten with the handle.
void UsePrivateCookies(CURL* easy);

}  // namespace zandrel::net
