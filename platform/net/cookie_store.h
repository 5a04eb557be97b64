// The process's one in-memory cookie store, which WinINet-style requests share.
#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace zandrel::net {

// Makes `easy` keep and send its cookies through the process's store: cookies a response sets
// are sent with later requests to that site, by any handle joined to the store. Never written
// to a file.
void JoinProcessCookieStore(CURL* easy);

// Cookies for this one request alone (across its redirects), forgotten with the handle.
void UsePrivateCookies(CURL* easy);

// The store's bounds, as browsers bound theirs: a site that sets cookies without end can neither
// fill memory nor make every later request slower. libcurl bounds each cookie's size and how many
// one response sets, but not how many it keeps; and of a host's cookies it sends at most 150, the
// first it finds, which are the oldest. So a host keeps no more than that, and its newest cookies
// are among those sent.
inline constexpr std::size_t kMaxCookiesPerHost = 150;
inline constexpr std::size_t kMaxCookies = 3000;

// Evicts the oldest cookies (first set first) beyond the bounds: past kMaxCookiesPerHost of one
// host, then past kMaxCookies in all. Run before each redirect is followed and after each request
// that used the store.
void BoundProcessCookieStore();

// How many cookies the store holds.
std::size_t ProcessCookieCount();

}  // namespace zandrel::net
