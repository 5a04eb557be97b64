// The main window's description: its title, size and icon, and its twelve units.
#include "app/main_window.h"

#include "app/cover_handlers.h"
#include "app/embedded_assets.h"
#include "app/web_host.h"
#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// Components run red, green, blue, as kRed's {255, 0, 0} shows.
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kPurple{128, 0, 128};
constexpr Rgb kRed{255, 0, 0};

using H = HorizontalAlignment;
using V = VerticalAlignment;
using Unit = UnitDescription;

// The cover box: the placeholder until a cover loads, drawn from its top-left corner.
UnitDescription PictureBox(std::string_view name, Rect geometry) {
  // Unit::Of takes just the name, type and rectangle, so the alignment and picture are filled in
  // on its result.
  UnitDescription unit = Unit::Of(name, UnitType::kPicBox, geometry);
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

// Creates no window itself: StartProgram passes the result to CreateStartWindow, after
// InitGlobals, because a click on "加载" uses coverRegex.
WindowDescription MainWindowDescription() {
  WindowDescription window;
  window.title = TextFromUtf8("Zandrel   By：Quorbel");
  // The outer 423 x 352 less the fixed frame around the client area.
  window.clientWidth = 417;
  // The frame takes 423 - 417 = 6 across and 352 - 323 = 29 down. The units reach 216 + 200 = 416
  // across and 112 + 200 = 312 down, so they fit the client area.
  window.clientHeight = 323;
  window.outerWidth = 423;
  window.outerHeight = 352;
  window.icon = IconFile();
  // The edit boxes and the picture box take their names from the header's constants, by which the
  // handlers look them up.
  window.units = {
      Unit::Label("透明标签5", {216, 224, 192, 24}, TextFromUtf8("加载成功左侧的图会变化"), kNavy,
                  H::kCentre, V::kCentre),
      Unit::Label("透明标签4", {214, 248, 192, 24}, TextFromUtf8("不选择保存路径默认保存到桌面"),
                  kMagenta, H::kCentre, V::kCentre),
      Unit::Label("透明标签3", {224, 272, 184, 24},
                  TextFromUtf8("有些封面的分辨率不是1024x1024\r\n"), kPurple, H::kLeft, V::kCentre),
      Unit::Label("透明标签2", {8, 48, 376, 16}, LinkFormatCaption(), kRed, H::kCentre, V::kCentre),
      Unit::Button("按钮4", {328, 72, 64, 24}, TextFromUtf8("另存为"), &ChooseSaveFolder),
      Unit::EditBox(kFolderBox, {8, 72, 296, 24}),
      Unit::Label("透明标签1", {216, 296, 200, 16},
                  TextFromUtf8("提示：保存图片可能稍有卡顿现象。"), kRed, H::kRight, V::kBottom),
      Unit::Button("按钮3", {272, 176, 80, 40}, TextFromUtf8("保存1024x1024"), &SaveLargeCover),
      Unit::Button("按钮2", {272, 136, 80, 32}, TextFromUtf8("保存200x200"), &SaveSmallCover),
      PictureBox(kCoverBox, {8, 112, 200, 200}),
      Unit::EditBox(kLinkBox, {8, 16, 296, 24}),
      Unit::Button("按钮1", {328, 16, 64, 24}, TextFromUtf8("加载"), &LoadCover),
  };
  return window;
}

}  // namespace zandrel
