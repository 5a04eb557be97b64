// libcurl loaded by name: by the first request and not before, and fatal when it cannot be.
#include "platform/net/curl_library.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/net/fetch.h"
#include "tests/support/loaded_library.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_folder.h"

namespace zandrel::net {
namespace {

using test_support::LibraryLoaded;
using test_support::LoopbackServer;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
namespace ts = test_support;

constexpr const char* kCurl = "libcurl.so.4";

// Each case runs in a process of its own, started afresh, so that nothing before it has loaded
// the library.
class CurlLibraryTest : public ::testing::Test {
 protected:
  CurlLibraryTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void ReportFirstRequest() {
  const bool before = LibraryLoaded(kCurl);
  LoopbackServer server(ts::Respond(200, "0123456789"));
  const Outcome outcome = Fetch(Get(server.Url()));
  std::fprintf(stderr, "loaded before [%d] body [%s] loaded after [%d]\n", before,
               outcome.body.c_str(), LibraryLoaded(kCurl));
  std::exit(0);
}

TEST_F(CurlLibraryTest, LoadedByTheFirstRequestAndNotBefore) {
  EXPECT_EXIT(ReportFirstRequest(), ExitedWithCode(0),
              HasSubstr("loaded before [0] body [0123456789] loaded after [1]"));
}

TEST_F(CurlLibraryTest, ALibraryThatCannotBeLoadedIsFatal) {
  // Found first on the library path: a broken file in the library's name.
  ts::TempFolder folder;
  std::ofstream(folder / kCurl) << std::string(4096, 'x');
  const char* oldPath = std::getenv("LD_LIBRARY_PATH");
  const std::string keep = oldPath != nullptr ? oldPath : "";
  setenv("LD_LIBRARY_PATH", folder.Path().c_str(), 1);
  EXPECT_EXIT(Curl(), ExitedWithCode(255), HasSubstr("libcurl could not be loaded"));
  if (oldPath != nullptr) {
    setenv("LD_LIBRARY_PATH", keep.c_str(), 1);
  } else {
    unsetenv("LD_LIBRARY_PATH");
  }
}

}  // namespace
}  // namespace zandrel::net
