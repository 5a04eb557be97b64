// Runs a transfer through all of its phases for the tests, keeping what each phase gave.
#pragma once

#include <chrono>
#include <string>

#include "platform/net/transfer.h"

namespace zandrel::net {

// Drives one transfer from sending through the head to the end of its body and collects what came
// back. A phase runs only if the one before it succeeded, so after a failure the later fields keep
// their defaults, which is why end starts as kFailed.
struct Outcome {
  bool sent = false;
  bool head = false;
  std::string rawHead;
  std::string body;
  ReadStatus end = ReadStatus::kFailed;  // how the reading stopped
  Failure failure = Failure::kNone;
  std::chrono::milliseconds took{0};
};

inline TransferRequest Get(std::string url, Milliseconds timeout = Milliseconds(3000)) {
  TransferRequest request;
  request.url = std::move(url);
  request.timeouts = {timeout, timeout, timeout, timeout};
  return request;
}

inline Outcome Fetch(TransferRequest request) {
  // The clock starts before the Transfer is built, so took covers its set-up too.
  auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  Transfer transfer(std::move(request));
  outcome.sent = transfer.Send();
  outcome.head = outcome.sent && transfer.ReceiveHead();
  if (outcome.head) {
    outcome.rawHead = transfer.RawHead();
    char buffer[4096];
    std::size_t got = 0;
    // The status that stops the loop stays in end, and bytes read before a failure stay in body.
    while ((outcome.end = transfer.Read(buffer, sizeof buffer, &got)) == ReadStatus::kData) {
      outcome.body.append(buffer, got);
    }
  }
  outcome.failure = transfer.failure();
  outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  return outcome;
}

}  // namespace zandrel::net
