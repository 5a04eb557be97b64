// LoadCover, the click handler of "加载": the playlist page, its cover block, the two image
// addresses, and the displayed image shown in the picture box.
#include "app/cover_handlers.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/web_host.h"
#include "platform/codepage/codepage.h"
#include "platform/form/message_box.h"
#include "platform/form/unit_properties.h"
#include "text/text_between.h"
#include "web/http_fetch.h"
#include "web/inet_request.h"

namespace zandrel {
namespace {

// A browser's request for the page, as the site expects one from its own pages: six lines, no
// CR LF after the last.
Text CoverHeaders() {
  const Text host(kWebHost);
  const Text lines[] = {
      TextFromUtf8("Accept: text/html, application/xhtml+xml, */*"),
      TextFromUtf8("Referer: http://") + host + TextFromUtf8("/"),
      TextFromUtf8("Accept-Language: zh-CN"),
      TextFromUtf8(
          "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"),
      TextFromUtf8("Host: ") + host,
      TextFromUtf8("Connection: Keep-Alive"),
  };
  Text block;
  for (const Text& line : lines) {
    block += block.empty() ? line : TextFromUtf8("\r\n") + line;
  }
  return block;
}

// Deleting the 4 bytes at position 21, the "/#/m" that follows "http://" and the 13-byte host,
// turns a link of the shape the window shows into the playlist page's own address.
constexpr int kFragmentStart = 21;
constexpr int kFragmentLength = 4;

}  // namespace

void LoadCover() {
  if (EditBoxContent(kLinkBox) == Text()) {
    ShowMessageBox(TextFromUtf8("请输入链接"), TextFromUtf8("提示："));
    return;
  }
  pageUrl = ReplaceAt(EditBoxContent(kLinkBox), kFragmentStart, kFragmentLength);

  const Text coverHeaders = CoverHeaders();
  pageText = HttpFetch(pageUrl, {.headers = &coverHeaders});
  pageText = TextBetween(pageText, TextFromUtf8("<div class=\"cover u-cover u-cover-dj\">\n"),
                         TextFromUtf8("<span class=\"msk\">"));

  coverRegex->Execute(TextFromUtf8("img src=\"(.*?)\" class=\"j-img\" data-src=\"(.*?)\""),
                      pageText);
  const int matchCount = coverRegex->MatchCount();
  for (matchIndex = 1; matchIndex <= matchCount; ++matchIndex) {
    srcUrl = coverRegex->SubmatchText(matchIndex, 1);
    dataSrcUrl = coverRegex->SubmatchText(matchIndex, 2);
  }

  const Bytes cover = InetRequest(srcUrl);
  // Closing the window while the page was awaited leaves nothing to show the cover in.
  if (UnitAlive(kCoverBox)) {
    SetPicture(kCoverBox, cover);
  }
}

}  // namespace zandrel
