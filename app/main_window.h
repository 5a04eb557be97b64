// The main window's description: its title, size and icon, and its twelve units.
#pragma once

#include <string_view>

#include "platform/form/window_description.h"

namespace zandrel {

// The units the handlers reach, by their description names.
inline constexpr std::string_view kLinkBox = "编辑框1";
inline constexpr std::string_view kFolderBox = "编辑框2";
inline constexpr std::string_view kCoverBox = "图片框1";

WindowDescription MainWindowDescription();

}  // namespace zandrel
