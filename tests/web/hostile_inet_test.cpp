// InetRequest against every hostile server: the empty or partial byte array it defines, every
// byte of a complete body, nothing past what was sent, and no wait past its time-outs.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/web/hostile_servers.h"
#include "web/inet_request.h"

namespace zandrel::hostile {
namespace {

class HostileInetTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInetTest, GivesWhatTheOperationDefines) {
  const HostileCase& row = GetParam();
  if (!row.inet.runs) {
    GTEST_SKIP() << "the server outlasts InetRequest's fixed time-outs";
  }
  ts::LoopbackServer server(row.server);
  net::ScopedLowSpeedWindow lowSpeedWindow(row.lowSpeedWindow);

  const auto start = std::chrono::steady_clock::now();
  const Bytes body = InetRequest(Text(server.Url(row.path)));
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_TRUE(Matches(row.inet.body, View(body)));
  EXPECT_EQ(server.RequestCount(), row.requests);
  if (row.volume == Volume::kSmall) {
    EXPECT_LT(took, kSmallRowBound);
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileInetTest, ::testing::ValuesIn(HostileCases()), CaseName);

}  // namespace
}  // namespace zandrel::hostile
