// The kind of a picture from its first 8 bytes.
#include <string>

#include <gtest/gtest.h>

#include "platform/picture/picture.h"
#include "tests/platform/picture/fixtures.h"

namespace zandrel {
namespace {

using testing::Bytes;

// Checks how pictures are recognised from their leading bytes, and what decoding gives when there
// are too few of them. The first test runs a table of byte strings, each with its expected kind,
// through SniffPictureKind. The second passes inputs of under eight bytes to Picture::Decode and
// expects a wholly empty Picture.
struct SniffCase {
  const char* name;
  // The fixtures' vector of std::uint8_t. Inside zandrel, `testing` means zandrel::testing, while
  // GoogleTest's own namespace is written ::testing.
  Bytes bytes;
  PictureKind kind;
};

TEST(SniffPictureKind, NamesTheKindFromTheFirstEightBytes) {
  // Most accepted signatures stand beside near misses that differ in one byte or in length. The
  // PCX rows accept versions 0, 3 and 5 with 1, 4 or 8 bits, and refuse the same header when its
  // third byte is not 1. A full GIF signature of 6 bytes is still unknown, as 8 bytes are
  // required.
  const SniffCase cases[] = {
      {"empty", {}, PictureKind::kUnknown},
      {"jpeg of 7 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J'}, PictureKind::kUnknown},
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, PictureKind::kJpeg},
      {"jpeg, any third byte", {0xFF, 0xD8, 0, 0, 0, 0, 0, 0}, PictureKind::kJpeg},
      {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PictureKind::kPng},
      {"png without its high bit",
       {0x09, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
       PictureKind::kUnknown},
      {"bmp", {'B', 'M', 0x36, 0, 0, 0, 0, 0}, PictureKind::kBmp},
      {"bmp in lower case", {'b', 'm', 0x36, 0, 0, 0, 0, 0}, PictureKind::kUnknown},
      {"gif87a", {'G', 'I', 'F', '8', '7', 'a', 1, 0}, PictureKind::kGif},
      {"gif89a", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, PictureKind::kGif},
      {"gif88a", {'G', 'I', 'F', '8', '8', 'a', 1, 0}, PictureKind::kUnknown},
      {"gif of 6 bytes", {'G', 'I', 'F', '8', '9', 'a'}, PictureKind::kUnknown},
      {"icon", {0, 0, 1, 0, 1, 0, 16, 16}, PictureKind::kIcon},
      {"cursor", {0, 0, 2, 0, 1, 0, 16, 16}, PictureKind::kIcon},
      {"icon-like type 3", {0, 0, 3, 0, 1, 0, 16, 16}, PictureKind::kUnknown},
      {"pcx version 5, 8 bits", {0x0A, 5, 1, 8, 0, 0, 0, 0}, PictureKind::kPcx},
      {"pcx version 0, 1 bit", {0x0A, 0, 1, 1, 0, 0, 0, 0}, PictureKind::kPcx},
      {"pcx version 3, 4 bits", {0x0A, 3, 1, 4, 0, 0, 0, 0}, PictureKind::kPcx},
      {"pcx of unknown version 1", {0x0A, 1, 1, 8, 0, 0, 0, 0}, PictureKind::kUnknown},
      {"pcx of unknown version 6", {0x0A, 6, 1, 8, 0, 0, 0, 0}, PictureKind::kUnknown},
      {"pcx without run-length encoding", {0x0A, 5, 0, 8, 0, 0, 0, 0}, PictureKind::kUnknown},
      {"pcx of 3 bits", {0x0A, 5, 1, 3, 0, 0, 0, 0}, PictureKind::kUnknown},
      {"pcx of 7 bytes", {0x0A, 5, 1, 8, 0, 0, 0}, PictureKind::kUnknown},
      {"text", {'<', 'h', 't', 'm', 'l', '>', ' ', ' '}, PictureKind::kUnknown},
      {"zeros", Bytes(8, 0), PictureKind::kUnknown},
  };
  for (const SniffCase& c : cases) {
    // Names the row in a failure message; EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SniffPictureKind(c.bytes), c.kind);
  }
}

TEST(PictureDecode, GivesNoPictureForFewerThanEightBytesOfAnyKind) {
  // A complete 1 x 1 GIF cut to 7 bytes and a bare signature: nothing to decode.
  const Bytes cases[] = {{}, {0xFF, 0xD8, 0xFF}, {'G', 'I', 'F', '8', '9', 'a', 1}};
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    const Picture picture = Picture::Decode(bytes);
    EXPECT_TRUE(picture.empty());
    // The kind stays unknown even though the 3-byte input starts like a JPEG and the 7-byte one
    // like a GIF.
    EXPECT_EQ(picture.kind(), PictureKind::kUnknown);
    EXPECT_TRUE(picture.image().isNull());
    EXPECT_EQ(picture.animation(), nullptr);
  }
}

}  // namespace
}  // namespace zandrel
