// The numbered error texts of HttpFetch and how often its exit processes pending messages.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// Each value is its error number. There is no 706.
enum class FetchFailure {
  kNoPlatform = 700,
  kBadUrl = 701,
  kNoSession = 702,
  kNoConnection = 703,
  kNoRequest = 704,
  kTimeouts = 705,
  kCredentials = 707,
  kCookies = 708,
  kRedirects = 709,
  kHeaders = 710,
  kSend = 711,
  kReceive = 712,
  kReadData = 713,
};

// The error text, number first, in GBK.
Text FailureText(FetchFailure failure);

// How many times the exit processes pending messages after a call that ended in `failure`: once
// for each of the steps that succeeded before it, except after a failed credential, cookie or
// redirect setting, which processes none. kReadData does not end a call; it counts as a call that
// got its response.
int ExitProcessingCount(FetchFailure failure);

// The same for a call that got its response.
inline constexpr int kExitProcessingAfterResponse = 9;

}  // namespace zandrel
