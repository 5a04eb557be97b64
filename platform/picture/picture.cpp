// A decoded picture: the decoder that its kind names, and what the picture box needs of it.
#include "platform/picture/picture.h"

#include "platform/picture/decoders.h"

namespace zandrel {

// Decoding sniffs the kind, runs the decoder that kind selects, and keeps the result in a State
// only when an image came out. A null state_ is therefore the empty picture, and each accessor
// tests it before reading.
struct Picture::State {
  PictureKind kind = PictureKind::kUnknown;
  QImage image;
  std::unique_ptr<picture::GifAnimation> animation;
};

namespace {

QImage DecodeStill(PictureKind kind, std::span<const std::uint8_t> bytes) {
  switch (kind) {
    case PictureKind::kJpeg:
      return picture::DecodeJpeg(bytes);
    case PictureKind::kPng:
      return picture::DecodePng(bytes);
    case PictureKind::kBmp:
      return picture::DecodeBmp(bytes);
    case PictureKind::kIcon:
      return picture::DecodeIcon(bytes);
    case PictureKind::kPcx:
      return picture::DecodePcx(bytes);
    // Decode handles both of these kinds itself before it would call here.
    case PictureKind::kGif:
    case PictureKind::kUnknown:
      break;
  }
  return {};
}

}  // namespace

Picture Picture::Decode(std::span<const std::uint8_t> bytes) {
  const PictureKind kind = SniffPictureKind(bytes);
  if (kind == PictureKind::kUnknown) {
    return {};
  }
  auto state = std::make_unique<State>();
  if (kind == PictureKind::kGif) {
    picture::DecodedGif gif = picture::DecodeGif(bytes);
    state->image = std::move(gif.firstFrame);
    state->animation = std::move(gif.animation);
  } else {
    state->image = DecodeStill(kind, bytes);
  }
  // A null image means decoding failed. Returning here drops the state with any animation, so a
  // non-empty Picture has a non-null image and a known kind.
  if (state->image.isNull()) {
    return {};
  }
  state->kind = kind;
  Picture picture;
  picture.state_ = std::move(state);
  return picture;
}

// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
Picture::Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;
Picture::~Picture() = default;

bool Picture::empty() const {
  return state_ == nullptr;
}

PictureKind Picture::kind() const {
  return state_ != nullptr ? state_->kind : PictureKind::kUnknown;
}

const QImage& Picture::image() const {
  // Static, so that the returned reference outlives the call when there is no state.
  static const QImage kNoImage;
  return state_ != nullptr ? state_->image : kNoImage;
}

QMovie* Picture::animation() const {
  // A still picture has a state but no animation, hence the second test.
  return state_ != nullptr && state_->animation != nullptr ? state_->animation->movie() : nullptr;
}

}  // namespace zandrel
