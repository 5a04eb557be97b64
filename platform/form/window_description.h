// The window description: the window's own settings and the table of its units, as data that the
// form runtime builds a window from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text.h"

namespace zandrel {

enum class UnitType { kEditBox, kPicBox, kButton, kTransLabel };

enum class HorizontalAlignment { kLeft, kCentre, kRight };
enum class VerticalAlignment { kTop, kCentre, kBottom };

enum class TabStop { kNo, kYes };

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A click handler: called on the GUI thread with no argument; nothing reads a result.
using ClickHandler = void (*)();

struct UnitDescription {
  // The unit's name, by which the handlers reach its properties (UTF-8, like our sources).
  std::string_view name;
  UnitType type = UnitType::kTransLabel;
  // In pixels, relative to the top-left corner of the window's client area.
  Rect geometry;
  // A caption, or an edit box's initial content.
  Text caption;
  // nullopt: the system's colour for that unit type.
  std::optional<Rgb> textColour;
  std::optional<Rgb> backColour;
  HorizontalAlignment horizontal = HorizontalAlignment::kCentre;
  VerticalAlignment vertical = VerticalAlignment::kCentre;
  TabStop tabStop = TabStop::kNo;
  ClickHandler onClick = nullptr;
  // A picture box's initial picture, decoded when the box is made. Must outlive the window.
  std::span<const std::uint8_t> picture;

  // The units as window descriptions usually set them; anything else is set on the result.
  static UnitDescription Of(std::string_view name, UnitType type, Rect geometry);
  static UnitDescription Label(std::string_view name, Rect geometry, Text caption, Rgb colour,
                               HorizontalAlignment horizontal, VerticalAlignment vertical);
  // Reached by Tab.
  static UnitDescription Button(std::string_view name, Rect geometry, Text caption,
                                ClickHandler onClick);
  // Black on white, reached by Tab.
  static UnitDescription EditBox(std::string_view name, Rect geometry);
};

inline UnitDescription UnitDescription::Of(std::string_view name, UnitType type, Rect geometry) {
  UnitDescription unit;
  unit.name = name;
  unit.type = type;
  unit.geometry = geometry;
  return unit;
}

inline UnitDescription UnitDescription::Label(std::string_view name, Rect geometry, Text caption,
                                              Rgb colour, HorizontalAlignment horizontal,
                                              VerticalAlignment vertical) {
  UnitDescription unit = Of(name, UnitType::kTransLabel, geometry);
  unit.caption = std::move(caption);
  unit.textColour = colour;
  unit.horizontal = horizontal;
  unit.vertical = vertical;
  return unit;
}

inline UnitDescription UnitDescription::Button(std::string_view name, Rect geometry, Text caption,
                                               ClickHandler onClick) {
  UnitDescription unit = Of(name, UnitType::kButton, geometry);
  unit.caption = std::move(caption);
  unit.tabStop = TabStop::kYes;
  unit.onClick = onClick;
  return unit;
}

inline UnitDescription UnitDescription::EditBox(std::string_view name, Rect geometry) {
  UnitDescription unit = Of(name, UnitType::kEditBox, geometry);
  unit.textColour = Rgb{0, 0, 0};
  unit.backColour = Rgb{255, 255, 255};
  unit.tabStop = TabStop::kYes;
  return unit;
}

// The unit of type window: its title, size, position rule and icon, and its units in the order in
// which the description holds them (which is also the order in which Tab visits them).
struct WindowDescription {
  Text title;
  // The client area, fixed: the window cannot be resized.
  int clientWidth = 0;
  int clientHeight = 0;
  // The outer size, frame included, from which the centred start position is reckoned.
  int outerWidth = 0;
  int outerHeight = 0;
  // An icon file (.ico), both the large and the small icon. Must outlive the window.
  std::span<const std::uint8_t> icon;
  std::vector<UnitDescription> units;
};

}  // namespace zandrel
