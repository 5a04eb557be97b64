// ChooseSaveFolder, the click handler of "另存为": the folder the user picks, or "" when they
// cancel, into the folder box.
#include "app/cover_handlers.h"
#include "app/main_window.h"
#include "platform/codepage/codepage.h"
#include "platform/form/folder_dialog.h"
#include "platform/form/unit_properties.h"

namespace zandrel {

void ChooseSaveFolder() {
  SetEditBoxContent(kFolderBox, BrowseForFolder(TextFromUtf8("另存为")));
}

}  // namespace zandrel
