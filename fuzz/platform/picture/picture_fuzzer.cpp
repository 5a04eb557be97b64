// The whole picture layer: sniff, decode, and every frame of an animation (up to a few).
#include <cstddef>
#include <cstdint>
#include <span>

#include <QGuiApplication>

#include "fuzz/platform/picture/output_check.h"
#include "platform/picture/picture.h"

namespace {

// Enough to walk disposal from one frame to the next; more would only slow the search down.
constexpr int kMaxFramesWalked = 8;

}  // namespace

// An animation's movie needs the application object that the program always has.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zandrel::Picture picture =
      zandrel::Picture::Decode(std::span<const std::uint8_t>(data, size));
  zandrel::picture::CheckWithinLimits(picture.image());
  if (picture.empty() != picture.image().isNull()) {
    std::abort();
  }
  if (QMovie* movie = picture.animation()) {
    for (int frame = 0; frame < kMaxFramesWalked && movie->jumpToNextFrame(); ++frame) {
      zandrel::picture::CheckWithinLimits(movie->currentImage());
    }
  }
  return 0;
}
