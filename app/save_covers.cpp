// SaveSmallCover and SaveLargeCover, the click handlers of "保存200x200" and "保存1024x1024": the
// image downloaded again and written unchanged into a file named from its address.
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

// What tells the two save buttons apart.
struct CoverSave {
  const Text& address;
  Text stemEnd;
  Text& stem;
  Bytes& bytes;
  Text suffix;
};

// The file part of the address between the image store's "==/" and its extension. A separator
// or a drive colon in it would put the file elsewhere, so each becomes "_"; Replace steps over
// double-byte characters, whose second byte may be 0x5C without being a backslash.
Text FileStem(const Text& address, const Text& stemEnd) {
  Text stem = TextBetween(address, Gbk("==/"), stemEnd);
  for (const char* separator : {"\\", "/", ":"}) {
    stem = Replace(stem, Text(separator), Text("_"), 1, -1, Case::kSensitive);
  }
  return stem;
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
  WriteFile(folder + Text("/") + save.stem + save.suffix, save.bytes);
}

}  // namespace

void SaveSmallCover() {
  SaveCover({.address = srcUrl,
             .stemEnd = Gbk(".jpg?param=200y200"),
             .stem = stem200,
             .bytes = bytes200,
             .suffix = Gbk("200x200.jpg")});
}

void SaveLargeCover() {
  SaveCover({.address = dataSrcUrl,
             .stemEnd = Gbk(".jpg"),
             .stem = stem1024,
             .bytes = bytes1024,
             .suffix = Gbk("1024x1024.jpg")});
}

}  // namespace zandrel
