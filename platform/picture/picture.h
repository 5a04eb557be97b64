// The picture box's decoding: the kind of a picture from its first bytes, then its pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <QImage>
#include <QMovie>

namespace zandrel {

enum class PictureKind { kUnknown, kJpeg, kPng, kBmp, kGif, kIcon, kPcx };

// The kind named by the first 8 bytes; kUnknown for fewer than 8 bytes.
PictureKind SniffPictureKind(std::span<const std::uint8_t> bytes);

// A decoded picture: a still image, or an animation that the picture box plays. Empty when the
// bytes are empty, shorter than 8 bytes, of no known kind, not decodable, or over the size limits.
// Decode on the GUI thread, with the QGuiApplication made: a GIF's movie needs it.
class Picture {
 public:
  static Picture Decode(std::span<const std::uint8_t> bytes);

  Picture();
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;
  ~Picture();

  bool empty() const;
  // kUnknown when empty.
  PictureKind kind() const;
  // The still image, or the first frame of an animation; a null image when empty.
  const QImage& image() const;
  // The animation of a GIF of more than one frame, owning its data and not yet started; null for
  // still pictures. The picture box starts it. Valid while this Picture lives (a move keeps it).
  QMovie* animation() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zandrel
