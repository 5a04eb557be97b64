// HttpFetch's charset step: a page decoded again by the charset that its meta tag declares.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"
#include "tests/support/loopback_server.h"
#include "tests/web/fetch_run.h"
#include "web/http_fetch.h"

namespace zandrel {
namespace {

using fetch_test::AsString;
using fetch_test::Fetch;
using fetch_test::FetchRun;
using fetch_test::ProcessingAfterResponse;
using namespace test_support;

TEST(HttpFetchCharsetTest, DecodedAgainByTheDeclaredCharset) {
  // A lead byte at the very end is no GBK character: decoding it again turns it into '?', left
  // alone it stays.
  const std::string filler(1030, 'a');
  struct Case {
    const char* name;
    std::string body;
    Text result;
  };
  const Case cases[] = {
      {"utf-8", "<meta charset=utf-8>\xE4\xB8\xAD\xE6\x96\x87",
       TextFromUtf8("<meta charset=utf-8>中文")},
      {"utf-8 quoted, with a byte-order mark", "\xEF\xBB\xBF<meta charset=\"utf-8\">\xE4\xB8\xAD",
       TextFromUtf8("<meta charset=\"utf-8\">中")},
      {"big5 in a content type",
       "<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">"
       "\xA4\xA4\xA4\xE5",
       TextFromUtf8(
           "<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">中文")},
      {"GBK in capitals decoded again", "<META CHARSET=GBK>\xD6\xD0\x81",
       Text("<META CHARSET=GBK>\xD6\xD0?")},
      {"GB2312 in capitals decoded again", "<meta charset=GB2312>\x81",
       Text("<meta charset=GB2312>?")},
      {"gb2312 left alone", "<meta content=\"text/html; charset=gb2312\">\x81",
       Text("<meta content=\"text/html; charset=gb2312\">\x81")},
      {"gbk left alone", "<meta charset=gbk>\x81", Text("<meta charset=gbk>\x81")},
      {"unknown charset: refused, read as code page 936", "<meta charset=x-unknown>\xD6\xD0\x81",
       Text("<meta charset=x-unknown>\xD6\xD0?")},
      {"meta after byte 1024 not seen", filler + "<meta charset=utf-8>\x81",
       Text(filler + "<meta charset=utf-8>\x81")},
      {"meta after a NUL not seen",
       std::string("ab\x81") + std::string(1, '\0') + "<meta charset=utf-8>", Text("ab\x81")},
      {"charset on a later line not seen", "<meta\ncharset=utf-8>\x81",
       Text("<meta\ncharset=utf-8>\x81")},
      {"a later meta on one line seen", "<meta\ncharset=gbk>\n<meta charset=utf-8>\xC3\xA9",
       TextFromUtf8("<meta\ncharset=gbk>\n<meta charset=utf-8>é")},
      {"no charset", "<html>\xD6\xD0\x81</html>", Text("<html>\xD6\xD0\x81</html>")},
      {"empty body", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(Respond(200, c.body));
    FetchRun run = Fetch(server.Url());
    EXPECT_EQ(run.result, c.result);
    // Without a body output the body is held in the result until the step: the same outcome.
    EXPECT_EQ(HttpFetch(Text(server.Url())), c.result);
    EXPECT_EQ(AsString(run.body), c.body);
    // The charset step processes pending messages once whenever its expression ran.
    EXPECT_EQ(run.pendingProcessed, ProcessingAfterResponse(run));
    EXPECT_EQ(run.comAfter, run.comBefore);
  }
}

}  // namespace
}  // namespace zandrel
