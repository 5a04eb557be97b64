// A GIF's animation: the movie that plays it together with the data it reads from.
#pragma once

#include <cstdint>
#include <span>

#include <QBuffer>
#include <QByteArray>
#include <QMovie>

namespace zandrel::picture {

// The movie reads from the buffer and the buffer from the data; the members are declared in that
// order so that they are destroyed movie first.
class GifAnimation {
 public:
  explicit GifAnimation(std::span<const std::uint8_t> bytes);
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  QMovie* movie() { return &movie_; }

 private:
  QByteArray data_;
  QBuffer buffer_;
  QMovie movie_;
};

}  // namespace zandrel::picture
