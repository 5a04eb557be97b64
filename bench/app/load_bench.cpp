// One whole load, from the click on "加载" to the cover painted in the picture box, beside a
// program of plain libraries doing the same work from the same fast loopback server in one run:
// libcurl fetching the page and the image, ICU converting the page, libjpeg decoding the image.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

#include "app/embedded_assets.h"
#include "app/start_routine.h"
#include "app/web_host.h"
#include "bench/support/fast_server.h"
#include "bench/support/interleaved.h"
#include "bench/support/pages.h"
#include "bench/support/plain_curl.h"
#include "bench/support/plain_icu.h"
#include "bench/support/plain_jpeg.h"
#include "platform/form/form_runtime.h"
#include "platform/form/form_window.h"
#include "platform/form/unit_properties.h"
#include "platform/net/host_map.h"
#include "tests/app/cover_site.h"

namespace zandrel {
namespace {

using bench::Declared;

constexpr const char* kImageTarget = "/p1/AbC==/109951.jpg?param=200y200";
// A playlist page is tens of kilobytes of markup around the cover block.
constexpr std::size_t kPageSize = 80 * 1024;

std::string Page(const bench::FastServer& server, Declared declared) {
  const std::string block = "<div class=\"cover u-cover u-cover-dj\">\n<img src=\"" +
                            server.Url(kImageTarget) + "\" class=\"j-img\" data-src=\"" +
                            server.Url("/p1/AbC==/109951.jpg") +
                            "\">\n<span class=\"msk\"></span>\n</div>\n";
  return bench::PlaylistPage(kPageSize, declared, block);
}

std::string CoverImage() {
  const std::span<const std::uint8_t> file = PlaceholderPicture();
  return std::string(file.begin(), file.end());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    count += event->type() == QEvent::Paint ? 1 : 0;
    return QObject::eventFilter(watched, event);
  }
};

// The program's window, started as the program starts it.
class Window {
 public:
  explicit Window(char* programPath) : runtime_(programPath) {
    StartProgram(runtime_);
    QWidget* window = FindUnitInLiveWindows("编辑框1")->window();
    if (!QTest::qWaitForWindowExposed(window)) {
      std::fprintf(stderr, "the window was never shown\n");
      std::exit(1);
    }
    load_ = static_cast<QAbstractButton*>(FindUnitInLiveWindows("按钮1"));
    paints_ = new PaintCounter(FindUnitInLiveWindows("图片框1"));
    FindUnitInLiveWindows("图片框1")->installEventFilter(paints_);
  }

  // A click with this link in the box; the picture box repaints from the queue, and painting
  // is what the user waits for. Gives 1 when the picture box was painted, 0 when it was not.
  std::size_t Load(const std::string& link) {
    static_cast<QLineEdit*>(FindUnitInLiveWindows("编辑框1"))
        ->setText(QString::fromStdString(link));
    const int before = paints_->count;
    load_->click();
    QApplication::processEvents();
    return paints_->count > before ? 1 : 0;
  }

  // Whether a load of this link, into an emptied picture box, shows the cover.
  bool ShowsCoverAfter(const std::string& link) {
    SetPicture("图片框1", Bytes());
    QApplication::processEvents();
    Load(link);
    return test_support::ShowsPlaceholder(*FindUnitInLiveWindows("图片框1"));
  }

 private:
  FormRuntime runtime_;
  QAbstractButton* load_ = nullptr;
  PaintCounter* paints_ = nullptr;  // owned by the picture box
};

// What a program of plain libraries does for one load: the page (converted from UTF-8 to GBK
// when it declares utf-8), then the image, decoded to pixels.
std::size_t PlainLoad(const std::string& page, const std::string& image, Declared declared) {
  const std::string text = bench::PlainCurlGet(page);
  if (text.size() < kPageSize ||
      (declared == Declared::kUtf8 && bench::IcuUtf8ToGbk(text) < kPageSize / 2)) {
    return 0;
  }
  return bench::LibjpegDecode(bench::PlainCurlGet(image));
}

}  // namespace
}  // namespace zandrel

// With no argument both figures run; "utf8" or "undeclared" runs one.
int main(int argc, char** argv) {
  using namespace zandrel;
  const std::string only = argc > 1 ? argv[1] : "";
  bench::FastServer server;
  server.Serve(test_support::CoverSite::PageTarget("1"), Page(server, Declared::kUtf8));
  server.Serve(test_support::CoverSite::PageTarget("2"), Page(server, Declared::kNothing));
  server.Serve(kImageTarget, CoverImage(), "image/jpeg");
  server.Serve("/large", std::string(64u << 20, 'x'));
  server.Start();
  bench::PrintPlainCurlRate(server, "/large", 64u << 20);
  std::printf("\n");

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const net::ScopedHostMapping mapping(std::string(kWebHost), 80, server.Port());
  Window window(argv[0]);
  const std::string image = server.Url(kImageTarget);
  const std::size_t pixels = bench::LibjpegDecode(CoverImage());
  struct Figure {
    const char* name;
    const char* id;
    Declared declared;
    const char* title;
    const char* anchor;
  };
  const Figure figures[] = {
      {"utf8", "1", Declared::kUtf8,
       "One whole load, click -> picture shown, 80 KB page declaring utf-8, vs plain libraries",
       "libcurl page+image, ICU to GBK, libjpeg"},
      {"undeclared", "2", Declared::kNothing,
       "One whole load, click -> picture shown, 80 KB page declaring no charset, vs plain "
       "libraries",
       "libcurl page+image, libjpeg"},
  };
  for (const Figure& figure : figures) {
    if (!only.empty() && only != figure.name) {
      continue;
    }
    const std::string link = test_support::CoverSite::Link(figure.id);
    if (!window.ShowsCoverAfter(link)) {
      std::fprintf(stderr, "the load did not show the cover: no figure\n");
      return 1;
    }
    const std::string page = server.Url(test_support::CoverSite::PageTarget(figure.id));
    bench::CompareInterleaved(
        figure.title, {"the window's load", [&] { return window.Load(link); }, 1},
        {figure.anchor, [&] { return PlainLoad(page, image, figure.declared); }, pixels}, 21, 30,
        1.3);
  }
  return 0;
}
