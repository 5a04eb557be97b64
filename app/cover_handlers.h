// The main window's four click handlers.
#pragma once

namespace zandrel {

// 按钮1 "加载": loads the playlist page of the link in 编辑框1 and shows its cover.
void LoadCover();
// 按钮2 "保存200x200": saves the displayed cover.
void SaveSmallCover();
// 按钮3 "保存1024x1024": saves the full-size cover.
void SaveLargeCover();
// 按钮4 "另存为": picks the save folder into 编辑框2.
void ChooseSaveFolder();

}  // namespace zandrel
