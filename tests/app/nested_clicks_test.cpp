// Clicks made while a load waits for its page: handled inside the load where the page request
// processes pending messages, a save with the previous load's address, a close that leaves the
// load nothing to show its cover in.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMetaObject>

#include "app/globals.h"
#include "platform/form/picture_box.h"
#include "tests/app/app_window.h"
#include "tests/app/cover_site.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

const QColor kFirst(200, 40, 40);
const QColor kSecond(40, 40, 200);
constexpr milliseconds kPageDelay{300};

class NestedClicksTest : public AppWindowTest {
 protected:
  NestedClicksTest() {
    site_.Serve(CoverSite::PageTarget("1"), CoverPage({{Src("1"), Full("1")}}));
    site_.Serve(ImageTarget("1"), SolidPng(kFirst));
    // The second page keeps the load waiting, so that what is clicked meanwhile queues up.
    Script slowPage = Respond(200, CoverPage({{Src("2"), Full("2")}}));
    slowPage.insert(slowPage.begin(), Delay(kPageDelay));
    site_.Serve(CoverSite::PageTarget("2"), slowPage);
    site_.Serve(ImageTarget("2"), SolidPng(kSecond));
  }

  static std::string ImageTarget(const char* n) {
    return "/img==/" + std::string(n) + ".jpg?param=200y200";
  }
  std::string Src(const char* n) const { return site_.ImageUrl(ImageTarget(n)); }
  std::string Full(const char* n) const {
    return site_.ImageUrl("/img==/" + std::string(n) + ".jpg");
  }
  void Load(const char* id) {
    static_cast<QLineEdit&>(Unit("编辑框1")).setText(QString::fromStdString(CoverSite::Link(id)));
    static_cast<QAbstractButton&>(Unit("按钮1")).click();
  }
  // Queues the call as a user's click or close would be queued, behind the running handler.
  static void Post(QObject& target, const char* slot) {
    QMetaObject::invokeMethod(&target, slot, Qt::QueuedConnection);
  }

  CoverSite site_;
};

TEST_F(NestedClicksTest, ASaveClickedWhileThePageIsAwaitedSavesThePreviousCover) {
  TempFolder folder;
  static_cast<QLineEdit&>(Unit("编辑框2")).setText(QString::fromStdString(folder.Path().string()));
  Load("1");
  ASSERT_TRUE(ShowsOnly(Unit("图片框1"), kFirst));

  Post(Unit("按钮2"), "click");
  Load("2");

  // The page, then the nested save's download of the first cover, then the load's own image.
  const std::vector<std::string> targets = site_.Targets();
  ASSERT_EQ(targets.size(), 5u);
  EXPECT_EQ(
      std::vector<std::string>(targets.begin() + 2, targets.end()),
      (std::vector<std::string>{CoverSite::PageTarget("2"), ImageTarget("1"), ImageTarget("2")}));
  std::ifstream saved(folder / "1200x200.jpg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), SolidPng(kFirst));
  EXPECT_EQ(stem200, Text("1"));
  EXPECT_EQ(srcUrl, Text(Src("2")));
  EXPECT_EQ(dataSrcUrl, Text(Full("2")));
  EXPECT_TRUE(ShowsOnly(Unit("图片框1"), kSecond));
}

TEST_F(NestedClicksTest, AWindowClosedWhileThePageIsAwaitedGetsNoPictureAndTheProgramEnds) {
  struct Seen {
    bool windowClosed = false;
    bool placeholderStays = false;
    Text srcUrl;
  } seen;
  WhenLoopRuns([this, &seen] {
    Post(*window_, "close");
    Load("2");
    seen.windowClosed = !window_->isVisible();
    auto& box = static_cast<PictureBox&>(Unit("图片框1"));
    seen.placeholderStays = box.HasPicture() && ShowsPlaceholder(box);
    seen.srcUrl = srcUrl;
  });

  EXPECT_EQ(runtime_.RunMessageLoop(), 0);

  EXPECT_TRUE(seen.windowClosed);
  EXPECT_TRUE(seen.placeholderStays);
  // The load itself ran on to its image; only the picture went unwritten.
  EXPECT_EQ(seen.srcUrl, Text(Src("2")));
  EXPECT_EQ(site_.Targets(),
            (std::vector<std::string>{CoverSite::PageTarget("2"), ImageTarget("2")}));
}

// A page just under the body limit that declares utf-8, loaded with three more loads of it queued:
// each runs nested inside the one before, each holding its own page, and the window still
// answers afterwards. What it costs in memory is measured by zandrel_bench_queued_loads.
TEST_F(NestedClicksTest, AHugePageWithThreeQueuedLoadsLeavesTheWindowUsable) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a gigabyte of page bodies is for the normal build";
#else
  constexpr std::size_t kPiece = 1 << 20;
  constexpr std::size_t kPieces = 255;
  std::string first = "<html><head><meta charset=utf-8></head>" +
                      CoverPage({{Src("1"), Full("1")}}) + "<p>\xE6\xAD\x8C\xE5\x8D\x95</p>";
  first.resize(kPiece, ' ');
  const std::string filler(kPiece, 'x');
  site_.Serve(CoverSite::PageTarget("huge"),
              Script{Send(ResponseHead(200, "OK",
                                       {"Content-Type: text/html",
                                        "Content-Length: " + std::to_string(kPiece * kPieces)}) +
                          first),
                     Repeat(filler, kPieces - 1)});
  for (int i = 0; i < 3; ++i) {
    Post(Unit("按钮1"), "click");
  }
  Load("huge");
  const std::vector<std::string> targets = site_.Targets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), CoverSite::PageTarget("huge")), 4);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), ImageTarget("1")), 4);
  EXPECT_TRUE(ShowsOnly(Unit("图片框1"), kFirst));

  Load("2");
  EXPECT_TRUE(ShowsOnly(Unit("图片框1"), kSecond));
  EXPECT_EQ(srcUrl, Text(Src("2")));
#endif
}

}  // namespace
}  // namespace zandrel::test_support
