// The kind of a picture, named by its first 8 bytes.
#include <algorithm>
#include <string_view>

#include "platform/picture/decoders.h"
#include "platform/picture/picture.h"

namespace zandrel {

namespace {

constexpr std::size_t kSniffBytes = 8;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

PictureKind SniffPictureKind(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (bytes.size() < kSniffBytes) {
    return PictureKind::kUnknown;
  }
  if (StartsWith(bytes, "\xFF\xD8"sv)) {
    return PictureKind::kJpeg;
  }
  if (StartsWith(bytes, "\x89PNG"sv)) {
    return PictureKind::kPng;
  }
  if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) {
    return PictureKind::kGif;
  }
  if (StartsWith(bytes, "BM"sv)) {
    return PictureKind::kBmp;
  }
  // Icon and cursor files differ only in this type field, and Qt's reader takes both.
  if (StartsWith(bytes, "\0\0\1\0"sv) || StartsWith(bytes, "\0\0\2\0"sv)) {
    return PictureKind::kIcon;
  }
  if (picture::HasPcxSignature(bytes)) {
    return PictureKind::kPcx;
  }
  return PictureKind::kUnknown;
}

}  // namespace zandrel
