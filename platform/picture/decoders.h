// The decoders behind Picture::Decode, one per format. Each gives a null QImage when the bytes are
// not decodable or break the limits of picture_limits.h, and reads nothing outside `bytes`.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <QImage>

#include "platform/picture/gif_animation.h"

namespace zandrel::picture {

QImage DecodeJpeg(std::span<const std::uint8_t> bytes);
QImage DecodePng(std::span<const std::uint8_t> bytes);
QImage DecodePcx(std::span<const std::uint8_t> bytes);
// Whether the first bytes carry a PCX maker byte, version, encoding and depth that we decode.
bool HasPcxSignature(std::span<const std::uint8_t> bytes);
QImage DecodeBmp(std::span<const std::uint8_t> bytes);
// An icon or cursor file: its largest image.
QImage DecodeIcon(std::span<const std::uint8_t> bytes);

struct DecodedGif {
  QImage firstFrame;
  // Only for a GIF of more than one frame; null for a still one.
  std::unique_ptr<GifAnimation> animation;
};
DecodedGif DecodeGif(std::span<const std::uint8_t> bytes);

}  // namespace zandrel::picture
