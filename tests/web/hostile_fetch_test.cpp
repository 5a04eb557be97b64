// HttpFetch against every hostile server: the status text or the empty result it defines, the
// body it keeps, its time-out honoured, COM balanced, nothing read past what was sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/codepage/codepage.h"
#include "tests/web/fetch_run.h"
#include "tests/web/hostile_servers.h"
#include "web/http_fetch.h"

namespace zandrel::hostile {
namespace {

using fetch_test::Fetch;
using fetch_test::FetchRun;
using fetch_test::kUnwritten;

class HostileFetchTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFetchTest, GivesWhatTheOperationDefines) {
  const HostileCase& row = GetParam();
  ts::LoopbackServer server(row.server);
  const FetchOutcome& expected = row.fetch;
  net::ScopedLowSpeedWindow lowSpeedWindow(row.lowSpeedWindow);

  const auto start = std::chrono::steady_clock::now();
  const FetchRun run = Fetch(server.Url(row.path), {.timeoutSeconds = kFetchTimeoutSeconds});
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(run.status, TextFromUtf8(expected.status));
  EXPECT_EQ(run.comAfter, run.comBefore);
  EXPECT_EQ(server.RequestCount(), row.requests);
  if (row.volume == Volume::kSmall) {
    EXPECT_LT(took, kSmallRowBound);
  }
  if (!expected.bodyWritten) {
    EXPECT_EQ(View(run.body), kUnwritten.view());
    EXPECT_TRUE(run.result.empty());
    EXPECT_EQ(run.rawHeaders, kUnwritten);
    return;
  }
  const std::string_view body = View(run.body);
  EXPECT_TRUE(Matches(expected.body, body));
  // No page here declares a charset: the result is the body up to its first NUL.
  const std::string_view result = run.result.view();
  EXPECT_EQ(result.size(), std::min(body.find('\0'), body.size()));
  EXPECT_TRUE(body.starts_with(result));
  EXPECT_TRUE(run.rawHeaders.view().starts_with("HTTP/1.1 200 OK\r\n")) << run.rawHeaders.view();
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileFetchTest, ::testing::ValuesIn(HostileCases()), CaseName);

}  // namespace
}  // namespace zandrel::hostile
