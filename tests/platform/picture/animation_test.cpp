// An animated GIF: its frames, their delays, and playing them through the picture's movie.
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>

#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace zandrel {
namespace {

// Decodes a generated GIF of a red and a blue frame and checks it through the QMovie that
// animation() returns. One test steps through the frames without starting the movie; the other
// moves the picture, then plays the movie in an event loop and records the colour at each change.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

TEST(PictureAnimation, GivesEachFrameWithItsDelay) {
  const Picture picture = Picture::Decode(testing::MakeGif(testing::GifFrames::kTwo));
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.kind(), PictureKind::kGif);
  EXPECT_EQ(picture.image().pixel(0, 0), kRed);
  QMovie* movie = picture.animation();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->state(), QMovie::NotRunning);
  EXPECT_EQ(movie->frameCount(), 2);

  // Going back to frame 0 checks that the movie can also be rewound.
  const struct {
    int frame;
    QRgb colour;
    int delayMs;
  } frames[] = {{0, kRed, 100}, {1, kBlue, 200}, {0, kRed, 100}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.frame);
    ASSERT_TRUE(movie->jumpToFrame(f.frame));
    EXPECT_EQ(movie->currentImage().pixel(0, 0), f.colour);
    EXPECT_EQ(movie->nextFrameDelay(), f.delayMs);
  }
}

TEST(PictureAnimation, PlaysItsFramesInOrderAndLoops) {
  Picture decoded = Picture::Decode(testing::MakeGif(testing::GifFrames::kTwo));
  QMovie* const movie = decoded.animation();
  // The picture box keeps the picture by value: the movie and its data move with it.
  const Picture picture = std::move(decoded);
  ASSERT_EQ(picture.animation(), movie);

  std::vector<QRgb> shown;
  QEventLoop loop;
  QObject::connect(movie, &QMovie::frameChanged, &loop, [&] {
    shown.push_back(movie->currentImage().pixel(0, 0));
    // Three changes are enough to see the loop: red, blue and red again.
    if (shown.size() == 3) {
      loop.quit();
    }
  });
  // Ends the wait if frames fail to come, and the comparison below then fails. It has to be set
  // before exec, which blocks.
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  movie->start();
  loop.exec();
  movie->stop();
  EXPECT_EQ(shown, (std::vector<QRgb>{kRed, kBlue, kRed}));
}

}  // namespace
}  // namespace zandrel
