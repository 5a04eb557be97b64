// The main window's description: its title, size and icon, and its twelve units.
#include "app/main_window.h"

#include <utility>

#include "app/cover_handlers.h"
#include "app/embedded_assets.h"
#include "app/web_host.h"
#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kPurple{128, 0, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

using H = HorizontalAlignment;
using V = VerticalAlignment;

UnitDescription Unit(std::string_view name, UnitType type, Rect geometry) {
  UnitDescription unit;
  unit.name = name;
  unit.type = type;
  unit.geometry = geometry;
  return unit;
}

UnitDescription Label(std::string_view name, Rect geometry, Text caption, Rgb colour, H horizontal,
                      V vertical) {
  UnitDescription unit = Unit(name, UnitType::kTransLabel, geometry);
  unit.caption = std::move(caption);
  unit.textColour = colour;
  unit.horizontal = horizontal;
  unit.vertical = vertical;
  return unit;
}

UnitDescription Button(std::string_view name, Rect geometry, Text caption, ClickHandler onClick) {
  UnitDescription unit = Unit(name, UnitType::kButton, geometry);
  unit.caption = std::move(caption);
  unit.tabStop = TabStop::kYes;
  unit.onClick = onClick;
  return unit;
}

UnitDescription EditBox(std::string_view name, Rect geometry) {
  UnitDescription unit = Unit(name, UnitType::kEditBox, geometry);
  unit.textColour = kBlack;
  unit.backColour = kWhite;
  unit.tabStop = TabStop::kYes;
  return unit;
}

UnitDescription PictureBox(std::string_view name, Rect geometry) {
  UnitDescription unit = Unit(name, UnitType::kPicBox, geometry);
  unit.horizontal = H::kLeft;
  unit.vertical = V::kTop;
  unit.picture = PlaceholderPicture();
  return unit;
}

Text LinkFormatCaption() {
  return TextFromUtf8("链接格式：http://") + Text(kWebHost) +
         TextFromUtf8("/#/m/playlist?id=92297038");
}

}  // namespace

WindowDescription MainWindowDescription() {
  WindowDescription window;
  window.title = TextFromUtf8("Zandrel   By：Quorbel");
  // The outer 423 x 352 less the fixed frame around the client area.
  window.clientWidth = 417;
  window.clientHeight = 323;
  window.outerWidth = 423;
  window.outerHeight = 352;
  window.icon = IconFile();
  window.units = {
      Label("透明标签5", {216, 224, 192, 24}, TextFromUtf8("加载成功左侧的图会变化"), kNavy,
            H::kCentre, V::kCentre),
      Label("透明标签4", {214, 248, 192, 24}, TextFromUtf8("不选择保存路径默认保存到桌面"),
            kMagenta, H::kCentre, V::kCentre),
      Label("透明标签3", {224, 272, 184, 24}, TextFromUtf8("有些封面的分辨率不是1024x1024\r\n"),
            kPurple, H::kLeft, V::kCentre),
      Label("透明标签2", {8, 48, 376, 16}, LinkFormatCaption(), kRed, H::kCentre, V::kCentre),
      Button("按钮4", {328, 72, 64, 24}, TextFromUtf8("另存为"), &ChooseSaveFolder),
      EditBox(kFolderBox, {8, 72, 296, 24}),
      Label("透明标签1", {216, 296, 200, 16}, TextFromUtf8("提示：保存图片可能稍有卡顿现象。"),
            kRed, H::kRight, V::kBottom),
      Button("按钮3", {272, 176, 80, 40}, TextFromUtf8("保存1024x1024"), &SaveLargeCover),
      Button("按钮2", {272, 136, 80, 32}, TextFromUtf8("保存200x200"), &SaveSmallCover),
      PictureBox(kCoverBox, {8, 112, 200, 200}),
      EditBox(kLinkBox, {8, 16, 296, 24}),
      Button("按钮1", {328, 16, 64, 24}, TextFromUtf8("加载"), &LoadCover),
  };
  return window;
}

}  // namespace zandrel
