// One HttpFetch call with every output given and preset, and what it did to the counters.
#pragma once

#include <ostream>
#include <string>

#include "platform/com/com_thread.h"
#include "platform/form/pending_messages.h"
#include "platform/text/text.h"
#include "web/http_fetch.h"

namespace zandrel {

// Pages can be long: a failure shows how long and how they begin.
inline void PrintTo(const Text& text, std::ostream* os) {
  constexpr std::size_t kShown = 160;
  *os << text.size() << " bytes \"" << text.view().substr(0, kShown)
      << (text.size() > kShown ? "...\"" : "\"");
}

}  // namespace zandrel

namespace zandrel::fetch_test {

// What an output holds when the call did not write it.
inline const Text kUnwritten = "unwritten";

struct FetchRun {
  Text result;
  Text status = kUnwritten;
  Text rawHeaders = kUnwritten;
  Text cookies = kUnwritten;
  Text location = kUnwritten;
  Bytes body = Bytes("unwritten", 9);
  long pendingProcessed = 0;
  int comBefore = 0;
  int comAfter = 0;
};

// `options`' outputs are replaced by the run's own.
inline FetchRun Fetch(const std::string& url, HttpFetchOptions options = {}) {
  FetchRun run;
  options.statusOut = &run.status;
  options.rawHeadersOut = &run.rawHeaders;
  options.cookiesOut = &run.cookies;
  options.locationOut = &run.location;
  options.bodyOut = &run.body;
  const long before = PendingMessageProcessingCount();
  run.comBefore = ComInitializationCount();
  run.result = HttpFetch(Text(url), options);
  run.pendingProcessed = PendingMessageProcessingCount() - before;
  run.comAfter = ComInitializationCount();
  return run;
}

// Once per header line, once after the charset step, nine times at the exit.
inline long ProcessingAfterResponse(const FetchRun& run) {
  return static_cast<long>(Split(run.rawHeaders, "\r\n").size()) + 1 + 9;
}

inline std::string AsString(const Bytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace zandrel::fetch_test
