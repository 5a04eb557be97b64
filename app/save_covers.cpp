// SaveSmallCover and SaveLargeCover, the click handlers of "保存200x200" and "保存1024x1024": the
// image downloaded again and written unchanged into a file named from its address.
#include <string>

#include "app/cover_handlers.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/codepage/codepage.h"
#include "platform/form/desktop_folder.h"
#include "platform/form/unit_properties.h"
#include "platform/form/write_file.h"
#include "text/text_between.h"
#include "web/inet_request.h"

namespace zandrel {
namespace {

// What one save button saves: the image's address and the text after the file name's stem in it,
// the globals that receive the stem and the downloaded bytes, and the end of the file's name.
struct CoverSave {
  const Text& address;
  Text stemEnd;
  Text& stem;
  Bytes& bytes;
  Text suffix;
};

// Whether `first` and `second` form one double-byte character of code page 936, the way a file
// name reads them once it is converted.
bool IsDoubleByteCharacter(unsigned char first, unsigned char second) {
  return first >= 0x81 && first <= 0xFE && second >= 0x40 && second <= 0xFE && second != 0x7F;
}

// The file part of the address between the image store's "==/" and its extension. A separator
// or a drive colon in it would put the file elsewhere, so each becomes "_". "/" and ":" are never
// part of a double-byte character, whatever byte comes before them, so each goes wherever it
// stands; a backslash stays only as the second byte of a double-byte character, where it is no
// backslash.
Text FileStem(const Text& address, const Text& stemEnd) {
  std::string stem = TextBetween(address, TextFromUtf8("==/"), stemEnd).str();
  for (std::size_t at = 0; at < stem.size(); ++at) {
    const auto byte = static_cast<unsigned char>(stem[at]);
    if (at + 1 < stem.size() &&
        IsDoubleByteCharacter(byte, static_cast<unsigned char>(stem[at + 1]))) {
      ++at;
    } else if (byte == '\\' || byte == '/' || byte == ':') {
      stem[at] = '_';
    }
  }
  return Text(std::move(stem));
}

// The folder box's folder, or else the user's desktop; "" when there is neither.
Text SaveFolder() {
  const Text folder = EditBoxContent(kFolderBox);
  return folder == Text() ? DesktopFolder() : folder;
}

void SaveCover(const CoverSave& save) {
  save.stem = FileStem(save.address, save.stemEnd);
  save.bytes = InetRequest(save.address);
  const Text folder = SaveFolder();
  if (folder == Text()) {
    return;
  }
  const FileInFolder name{.folder = folder, .file = save.stem + save.suffix};
  // A download that gave nothing is no cover: it never takes the place of one saved before.
  if (save.bytes.empty() && FileHoldsBytes(name)) {
    return;
  }
  WriteFile(name, save.bytes);
}

}  // namespace

void SaveSmallCover() {
  SaveCover({.address = srcUrl,
             .stemEnd = TextFromUtf8(".jpg?param=200y200"),
             .stem = stem200,
             .bytes = bytes200,
             .suffix = TextFromUtf8("200x200.jpg")});
}

void SaveLargeCover() {
  SaveCover({.address = dataSrcUrl,
             .stemEnd = TextFromUtf8(".jpg"),
             .stem = stem1024,
             .bytes = bytes1024,
             .suffix = TextFromUtf8("1024x1024.jpg")});
}

}  // namespace zandrel
