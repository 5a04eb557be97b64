// "加载" from the window against the test site: the empty-link message, the requests as the
// server saw them, the cover block and its image tags, and what the picture box shows after.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>

#include "app/globals.h"
#include "app/web_host.h"
#include "platform/codepage/codepage.h"
#include "platform/form/pending_messages.h"
#include "tests/app/app_window.h"
#include "tests/app/cover_site.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

// The base constructor has started the program and opened its window before the site is built, and
// the site is destroyed before the window's fixture is. Tests read the program's globals directly
// to see what a load left behind.
class LoadCoverTest : public AppWindowTest {
 protected:
  // Works through the widgets as a user would. click() emits its signal before returning, so the
  // tests check the outcome straight after Load, with no waiting.
  void Load(const std::string& link) {
    static_cast<QLineEdit&>(Unit("编辑框1")).setText(QString::fromStdString(link));
    static_cast<QAbstractButton&>(Unit("按钮1")).click();
  }
  QWidget& CoverBox() { return Unit("图片框1"); }

  CoverSite site_;
};

// Two clearly different colours, so that the picture box's pixels tell which image was shown.
const QColor kGreen(20, 200, 60);
const QColor kBlue(30, 60, 220);

TEST_F(LoadCoverTest, AnEmptyLinkShowsTheMessageAndRequestsNothing) {
  // Set only inside the modal's handler. A failed ASSERT_NE there leaves just the lambda, so the
  // check of seen after Load also covers the case where no message box came up.
  bool seen = false;
  // Must be set up before Load, because the message box appears while the click is still being
  // handled.
  AnswerNextModal([&seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->text(), QString::fromUtf8("请输入链接"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("提示："));
    box->buttons().front()->click();
  });
  const long processedBefore = PendingMessageProcessingCount();
  Load("");
  EXPECT_TRUE(seen);
  EXPECT_EQ(site_.Server().RequestCount(), 0u);
  // An unchanged count shows that the handler gave up before processing pending messages, and
  // matchIndex still at 0 that it never reached the search for image tags.
  EXPECT_EQ(PendingMessageProcessingCount(), processedBefore);
  EXPECT_TRUE(pageUrl.empty());
  EXPECT_EQ(matchIndex, 0);
  EXPECT_TRUE(ShowsPlaceholder(CoverBox()));
}

TEST_F(LoadCoverTest, ALinkOfSpacesIsNotEmptyAndFailsAsALoad) {
  // A trap rather than an expected answer: a message box here fails the test, and closing it keeps
  // the test from hanging.
  AnswerNextModal([](QWidget* modal) {
    ADD_FAILURE() << "a message box for a link of spaces";
    modal->close();
  });
  Load("   ");
  EXPECT_EQ(pageUrl, Text("   "));
  EXPECT_TRUE(pageText.empty());
  EXPECT_EQ(matchIndex, 1);
  // A failed first load has nothing to show again: the placeholder goes.
  EXPECT_TRUE(ShowsNoPicture(CoverBox()));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(LoadCoverTest, ALoadShowsTheCoverAfterTheExactRequestsForPageAndImage) {
  // The two addresses differ only in the query, so the test can tell which one was stored where
  // and which was downloaded: the one from src.
  const std::string src = site_.ImageUrl("/p1/AbC==/109951.jpg?param=200y200");
  const std::string dataSrc = site_.ImageUrl("/p1/AbC==/109951.jpg");
  const std::string page = CoverPage({{src, dataSrc}});
  site_.Serve(CoverSite::PageTarget("92297038"), page);
  site_.Serve("/p1/AbC==/109951.jpg?param=200y200", SolidPng(kGreen));

  Load(CoverSite::Link("92297038"));

  EXPECT_TRUE(ShowsOnly(CoverBox(), kGreen));
  const std::string host(kWebHost);
  EXPECT_EQ(pageUrl, Text("http://" + host + "/playlist?id=92297038"));
  EXPECT_EQ(srcUrl, Text(src));
  EXPECT_EQ(dataSrcUrl, Text(dataSrc));
  // After a load the index is one more than the number of image tags matched: one tag gives 2,
  // none gives 1.
  EXPECT_EQ(matchIndex, 2);
  // The cover block replaced the page.
  EXPECT_EQ(pageText,
            Text("<img src=\"" + src + "\" class=\"j-img\" data-src=\"" + dataSrc + "\">\n"));
  // An assertion, not an expectation, because the checks below index requests 0 and 1.
  ASSERT_EQ(site_.Server().RequestCount(), 2u);
  // The whole head is compared as one string, so header order, letter case and any extra header
  // count. Host has no port here because the page link names none.
  EXPECT_EQ(
      site_.Server().Request(0).head,
      "GET /playlist?id=92297038 HTTP/1.1\r\n"
      "Host: " +
          host +
          "\r\n"
          "Accept: text/html, application/xhtml+xml, */*\r\n"
          "Referer: http://" +
          host +
          "/\r\n"
          "Accept-Language: zh-CN\r\n"
          "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
          "Connection: Keep-Alive\r\n"
          "Accept-Encoding: gbk, GB2312\r\n"
          "Content-Type: application/x-www-form-urlencoded\r\n"
          "Cache-Control: no-cache\r\n"
          "\r\n");
  // The image address carries the loopback server's own port, so Host does too. The Referer is the
  // image's own address, not the page's, and the language is zh-cn in lower case, unlike in the
  // page request.
  EXPECT_EQ(site_.Server().Request(1).head,
            "GET /p1/AbC==/109951.jpg?param=200y200 HTTP/1.1\r\n"
            "Host: " +
                site_.Server().HostPort() +
                "\r\n"
                "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n"
                "Accept: */*\r\n"
                "Referer: " +
                src +
                "\r\n"
                "Accept-Language: zh-cn\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\n"
                "\r\n");
}

TEST_F(LoadCoverTest, TheCoverBlockAndItsTagsDecideWhatIsShown) {
  // The paths are expected values for the globals; a null one means the global must be empty.
  // matchIndexAfter is the number of matched tags plus one.
  struct Case {
    const char* name;
    std::string page;
    const char* shownImage;  // null: no image requested, no picture
    const char* srcPath;
    const char* dataSrcPath;
    int matchIndexAfter;
  };
  const std::string a = site_.ImageUrl("/a==/1.jpg?param=200y200");
  const std::string aFull = site_.ImageUrl("/a==/1.jpg");
  const std::string b = site_.ImageUrl("/b==/2.jpg?param=200y200");
  const std::string bFull = site_.ImageUrl("/b==/2.jpg");
  const Case cases[] = {
      {"two image tags: the second wins", CoverPage({{a, aFull}, {b, bFull}}),
       "/b==/2.jpg?param=200y200", "/b==/2.jpg?param=200y200", "/b==/2.jpg", 3},
      {"tag and attribute names in upper case still match",
       "<div class=\"cover u-cover u-cover-dj\">\n<IMG SRC=\"" + b +
           "\" CLASS=\"j-img\" DATA-SRC=\"" + bFull + "\"><span class=\"msk\">",
       "/b==/2.jpg?param=200y200", "/b==/2.jpg?param=200y200", "/b==/2.jpg", 2},
      {"CR LF after the div: no cover block", CoverPage({{a, aFull}}, "\r\n"), nullptr, nullptr,
       nullptr, 1},
      {"no closing span: no cover block",
       "<div class=\"cover u-cover u-cover-dj\">\n<img src=\"" + a +
           "\" class=\"j-img\" data-src=\"" + aFull + "\">",
       nullptr, nullptr, nullptr, 1},
      {"attributes in another order do not match",
       "<div class=\"cover u-cover u-cover-dj\">\n<img class=\"j-img\" src=\"" + a +
           "\" data-src=\"" + aFull + "\"><span class=\"msk\">",
       nullptr, nullptr, nullptr, 1},
  };
  // The first address serves blue and the second green, so picking the wrong tag shows up in the
  // picture as well as in the requests.
  site_.Serve("/a==/1.jpg?param=200y200", SolidPng(kBlue));
  site_.Serve("/b==/2.jpg?param=200y200", SolidPng(kGreen));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts as a first load would.
    srcUrl = Text();
    // A failed load downloads the address still held in srcUrl. Without this reset the third case,
    // which has no cover block, would request the second case's image again.
    dataSrcUrl = Text();
    site_.Serve(CoverSite::PageTarget("7"), c.page);
    // The server's list grows across cases, so only requests from this point on belong to the
    // current one. The first two cases make two requests each, so the third starts at 4.
    const std::size_t before = site_.Server().RequestCount();

    Load(CoverSite::Link("7"));

    const std::vector<std::string> targets = site_.Targets();
    const std::vector<std::string> made(targets.begin() + static_cast<long>(before), targets.end());
    std::vector<std::string> expected{CoverSite::PageTarget("7")};
    if (c.shownImage != nullptr) {
      expected.push_back(c.shownImage);
    }
    // Compares order and number together: the page first, then at most one image. Where no image
    // is expected, the page must be the only request.
    EXPECT_EQ(made, expected);
    EXPECT_EQ(srcUrl, Text(c.srcPath ? site_.ImageUrl(c.srcPath) : ""));
    EXPECT_EQ(dataSrcUrl, Text(c.dataSrcPath ? site_.ImageUrl(c.dataSrcPath) : ""));
    // The index is not reset between cases, so this also shows that each load starts it afresh: 3,
    // then 2, then 1.
    EXPECT_EQ(matchIndex, c.matchIndexAfter);
    if (c.shownImage != nullptr) {
      EXPECT_TRUE(ShowsOnly(CoverBox(), kGreen));
    } else {
      EXPECT_TRUE(ShowsNoPicture(CoverBox()));
    }
  }
}

// The first load leaves its address in srcUrl. Each failed load after it must keep that address
// and fetch the image again.
TEST_F(LoadCoverTest, AFailedLaterLoadShowsThePreviousCoverAgainDownloadedAnew) {
  const std::string src = site_.ImageUrl("/c==/3.jpg?param=200y200");
  site_.Serve(CoverSite::PageTarget("1"), CoverPage({{src, site_.ImageUrl("/c==/3.jpg")}}));
  site_.Serve("/c==/3.jpg?param=200y200", SolidPng(kGreen));
  Load(CoverSite::Link("1"));
  ASSERT_TRUE(ShowsOnly(CoverBox(), kGreen));

  struct Case {
    const char* name;
    Script page;
  };
  const Case cases[] = {
      {"an error status without a cover", Respond(500, "<html>busy</html>")},
      {"a broken connection", {Reset()}},
  };
  // Declared outside the loop so that it alternates: blue for the first case, green for the
  // second, each time different from the picture already on show.
  QColor colour = kGreen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image at the same address has changed: only a fresh download shows the new one.
    colour = colour == kGreen ? kBlue : kGreen;
    site_.Serve("/c==/3.jpg?param=200y200", SolidPng(colour));
    site_.Serve(CoverSite::PageTarget("2"), c.page);
    const std::size_t before = site_.Server().RequestCount();

    Load(CoverSite::Link("2"));

    EXPECT_TRUE(pageText.empty());
    EXPECT_EQ(srcUrl, Text(src));
    EXPECT_EQ(site_.Targets().back(), "/c==/3.jpg?param=200y200");
    // Two requests: the failed page, then the image. A picture merely kept on screen would add
    // only one.
    EXPECT_EQ(site_.Server().RequestCount(), before + 2);
    EXPECT_TRUE(ShowsOnly(CoverBox(), colour));
  }
}

// Covers the order of two steps: the page is converted from its declared charset first, and the
// cover block is cut from the result.
TEST_F(LoadCoverTest, AUtf8PageIsCutAfterItsDeclaredCharsetIsApplied) {
  const std::string src = site_.ImageUrl("/u==/8.jpg?param=200y200");
  const std::string dataSrc = site_.ImageUrl("/u==/8.jpg");
  // The title in the cover block is UTF-8 on the wire and GBK in the program.
  std::string page = CoverPage({{src, dataSrc}}, "\n<b>华语精选</b>\n",
                               "<meta http-equiv=\"content-type\" content=\"text/html; "
                               "charset=utf-8\">");
  // The charset is declared both in this response header and in the page's meta tag.
  site_.Serve(CoverSite::PageTarget("8"),
              Respond(200, page, {"Content-Type: text/html; charset=utf-8"}));
  site_.Serve("/u==/8.jpg?param=200y200", SolidPng(kBlue));

  Load(CoverSite::Link("8"));

  // The title's four characters take 12 bytes in UTF-8 but 8 in GBK, so a page left unconverted
  // could not equal this text.
  EXPECT_EQ(pageText,
            TextFromUtf8("<b>华语精选</b>\n") +
                Text("<img src=\"" + src + "\" class=\"j-img\" data-src=\"" + dataSrc + "\">\n"));
  EXPECT_EQ(srcUrl, Text(src));
  EXPECT_EQ(dataSrcUrl, Text(dataSrc));
  EXPECT_TRUE(ShowsOnly(CoverBox(), kBlue));
}

}  // namespace
}  // namespace zandrel::test_support
