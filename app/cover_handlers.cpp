// The main window's four click handlers.
#include "app/cover_handlers.h"

namespace zandrel {

void LoadCover() {}

void SaveSmallCover() {}

void SaveLargeCover() {}

void ChooseSaveFolder() {}

}  // namespace zandrel
