// Hostile pictures against the picture box: the time and peak resident memory of decoding each
// (and of showing an animation for a while), every case in a forked child of its own, beside plain
// libjpeg or libpng decoding a normal picture of the same size in a child of its own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "bench/support/forked_child.h"
#include "bench/support/plain_jpeg.h"
#include "platform/form/picture_box.h"
#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace {

using zandrel::testing::Bytes;
namespace fx = zandrel::testing;

// What a child measured: wall time of its work, its peak resident size and how far the work
// raised it, and a figure of the case's own (1 when a picture came out, frames shown, ...).
struct ChildFigures {
  double milliseconds = -1;
  long peakKiB = -1;
  long growthKiB = -1;
  double cpuMilliseconds = -1;
  long result = -1;
};

double CpuMilliseconds(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs `work` in a fresh child, after a QApplication is made there (the picture box needs one);
// the growth counts from after that.
ChildFigures InChild(const std::function<long()>& work) {
  return zandrel::bench::InForkedChild<ChildFigures>([&] {
    int argc = 1;
    char name[] = "picture_hostile_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    ChildFigures measured;
    measured.result = work();
    measured.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    measured.peakKiB = after.ru_maxrss;
    measured.growthKiB = after.ru_maxrss - before.ru_maxrss;
    measured.cpuMilliseconds = CpuMilliseconds(after) - CpuMilliseconds(before);
    return measured;
  });
}

long DecodeThroughPictureLayer(const Bytes& bytes) {
  return zandrel::Picture::Decode(bytes).empty() ? 0 : 1;
}

// Shows the bytes in a picture box for `seconds` while something like a page load processes
// pending messages every 5 ms, as HttpFetch does between header lines; gives the slowest of those
// processing points in microseconds.
long ShowWhileProcessing(const Bytes& bytes, double seconds) {
  zandrel::UnitDescription unit =
      zandrel::UnitDescription::Of("pic", zandrel::UnitType::kPicBox, {0, 0, 200, 200});
  unit.picture = bytes;
  QWidget window;
  window.resize(216, 216);
  zandrel::PictureBox box(unit, &window);
  window.show();
  QElapsedTimer total;
  total.start();
  long slowest = 0;
  while (total.elapsed() < seconds * 1000) {
    QElapsedTimer point;
    point.start();
    QCoreApplication::processEvents();
    slowest = std::max<long>(slowest, static_cast<long>(point.nsecsElapsed() / 1000));
    QThread::msleep(5);
  }
  return slowest;
}

// Plain libjpeg: header, start, scan lines into a fresh buffer of 4-byte rows.
long PlainLibjpeg(const Bytes& bytes) {
  const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return zandrel::bench::LibjpegDecode(file, zandrel::bench::JpegPixels::kBgrx) != 0 ? 1 : 0;
}

// Plain libpng through its simplified API, into 4-byte BGRA rows.
long PlainLibpng(const Bytes& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return 0;
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok ? 1 : 0;
}

// A JPEG of one flat colour, written row by row (so that making it stays small).
Bytes FlatJpeg(int components, bool progressive, int width = 16384, int height = 4096) {
  return fx::WriteJpeg(
      {.width = width, .height = height, .components = components, .progressive = progressive},
      [&](int, std::vector<std::uint8_t>& row) {
        row.resize(static_cast<std::size_t>(width) * components, 90);
      });
}

// `jpeg` with its last scan repeated until it has `scans` scans: each walks the whole picture.
Bytes WithLastScanRepeated(const Bytes& jpeg, int scans) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      starts.push_back(i);
    }
  }
  const std::size_t end = jpeg.size() - 2;  // before the end marker
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  const Bytes last(jpeg.begin() + static_cast<std::ptrdiff_t>(starts.back()),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  for (int i = static_cast<int>(starts.size()); i < scans; ++i) {
    out.insert(out.end(), last.begin(), last.end());
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Made in a child, so that the encoder's own buffers never count in the parent's pages.
Bytes MadeInChild(const std::function<Bytes()>& make) {
  int fds[2];
  if (pipe(fds) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Bytes bytes = make();
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(fds[1], bytes.data() + written, bytes.size() - written);
      if (n <= 0) {
        _exit(1);
      }
      written += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  Bytes bytes;
  std::uint8_t piece[65536];
  for (ssize_t n; (n = read(fds[0], piece, sizeof piece)) > 0;) {
    bytes.insert(bytes.end(), piece, piece + n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return bytes;
}

struct Case {
  std::string name;
  std::size_t bytes;
  std::function<long()> hostile;
  std::string anchorName;
  std::function<long()> anchor;
};

void Print(const Case& c, const ChildFigures& hostile, const ChildFigures& anchor) {
  std::printf(
      "%-34s %9zu B  %9.1f ms  cpu %9.1f ms  peak %7.1f MiB  growth %7.1f MiB  result %ld\n",
      c.name.c_str(), c.bytes, hostile.milliseconds, hostile.cpuMilliseconds,
      hostile.peakKiB / 1024.0, hostile.growthKiB / 1024.0, hostile.result);
  if (c.anchor) {
    std::printf(
        "  anchor %-25s             %9.1f ms  cpu %9.1f ms  peak %7.1f MiB  growth %7.1f MiB\n",
        c.anchorName.c_str(), anchor.milliseconds, anchor.cpuMilliseconds, anchor.peakKiB / 1024.0,
        anchor.growthKiB / 1024.0);
    std::printf("  ratio hostile/anchor: time %.2f, peak %.2f, growth %.2f\n",
                hostile.milliseconds / anchor.milliseconds,
                static_cast<double>(hostile.peakKiB) / static_cast<double>(anchor.peakKiB),
                static_cast<double>(hostile.growthKiB) / std::max(1.0, double(anchor.growthKiB)));
  }
}

}  // namespace

int main() {
  // The picture box is measured offscreen, as the tests run it; a display would add its own costs.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  constexpr double kShowSeconds = 3;
  const Bytes canvasGif =
      fx::MakeTwoFrameGif({.width = 16384, .height = 4096, .delayCentiseconds = 0});
  const Bytes plainGif =
      fx::MakeTwoFrameGif({.width = 200, .height = 200, .delayCentiseconds = 10});
  const Bytes cover = fx::EncodeWithQt(fx::Pattern(200, 200), "png");
  const Bytes ztxt = fx::WithTextChunks(cover, fx::PngText::kZtxt, 998, 7'900'000);
  const Bytes itxt = fx::WithTextChunks(cover, fx::PngText::kItxt, 998, 7'900'000);
  const Bytes icon = fx::MakeIconFileOfPng(ztxt, 200, 200);
  const Bytes arithmetic =
      fx::ReadTestData("picture/jpeg_progressive_arithmetic_cmyk_16384x4096.jpg");
  const Bytes progressive = MadeInChild([] { return FlatJpeg(3, true); });
  const Bytes manyScans = WithLastScanRepeated(progressive, 257);
  const Bytes baseline = MadeInChild([] { return FlatJpeg(3, false); });
  const Bytes grayProgressive = MadeInChild([] { return FlatJpeg(1, true); });
  const Bytes grayBaseline = MadeInChild([] { return FlatJpeg(1, false); });
  const Bytes squareGif =
      fx::MakeTwoFrameGif({.width = 2048, .height = 2048, .delayCentiseconds = 0});
  const Bytes squareProgressive = MadeInChild([] { return FlatJpeg(3, true, 4096, 4096); });
  const Bytes squareManyScans = WithLastScanRepeated(squareProgressive, 257);
  const Bytes squareBaseline = MadeInChild([] { return FlatJpeg(3, false, 4096, 4096); });

  const std::vector<Case> cases = {
      {"gif 16384x4096 canvas, delay 0, shown", canvasGif.size(),
       [&] { return ShowWhileProcessing(canvasGif, kShowSeconds); }, "same gif 200x200 delay 100",
       [&] { return ShowWhileProcessing(plainGif, kShowSeconds); }},
      {"png 998 zTXt of 7.9 MB", ztxt.size(), [&] { return DecodeThroughPictureLayer(ztxt); },
       "libpng, same png untexted", [&] { return PlainLibpng(cover); }},
      {"png 998 iTXt of 7.9 MB", itxt.size(), [&] { return DecodeThroughPictureLayer(itxt); },
       "libpng, same png untexted", [&] { return PlainLibpng(cover); }},
      {"ico holding the zTXt png", icon.size(), [&] { return DecodeThroughPictureLayer(icon); },
       "libpng, same png untexted", [&] { return PlainLibpng(cover); }},
      {"jpeg arith progr. cmyk 16384x4096", arithmetic.size(),
       [&] { return DecodeThroughPictureLayer(arithmetic); }, "libjpeg, baseline same size",
       [&] { return PlainLibjpeg(baseline); }},
      {"jpeg progressive 16384x4096", progressive.size(),
       [&] { return DecodeThroughPictureLayer(progressive); }, "libjpeg, baseline same size",
       [&] { return PlainLibjpeg(baseline); }},
      {"jpeg 257 scans 16384x4096", manyScans.size(),
       [&] { return DecodeThroughPictureLayer(manyScans); }, "libjpeg, baseline same size",
       [&] { return PlainLibjpeg(baseline); }},
      {"jpeg gray progressive 16384x4096", grayProgressive.size(),
       [&] { return DecodeThroughPictureLayer(grayProgressive); }, "libjpeg, gray baseline",
       [&] { return PlainLibjpeg(grayBaseline); }},
      {"gif 2048x2048 canvas, delay 0, shown", squareGif.size(),
       [&] { return ShowWhileProcessing(squareGif, kShowSeconds); }, "same gif 200x200 delay 100",
       [&] { return ShowWhileProcessing(plainGif, kShowSeconds); }},
      {"jpeg progressive 4096x4096", squareProgressive.size(),
       [&] { return DecodeThroughPictureLayer(squareProgressive); }, "libjpeg, baseline same size",
       [&] { return PlainLibjpeg(squareBaseline); }},
      {"jpeg 257 scans 4096x4096", squareManyScans.size(),
       [&] { return DecodeThroughPictureLayer(squareManyScans); }, "libjpeg, baseline same size",
       [&] { return PlainLibjpeg(squareBaseline); }},
  };
  std::printf(
      "result: 1 = a picture, 0 = none; for a shown gif, the slowest processing point "
      "in microseconds\n");
  for (const Case& c : cases) {
    const ChildFigures hostile = InChild(c.hostile);
    const ChildFigures anchor = c.anchor ? InChild(c.anchor) : ChildFigures{};
    Print(c, hostile, anchor);
    std::fflush(stdout);
  }
  return 0;
}
