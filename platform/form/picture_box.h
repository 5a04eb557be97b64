// The widget of the unit type PicBox: a picture at its own size from the top-left corner.
#pragma once

#include <cstdint>
#include <span>

#include <QWidget>

#include "platform/form/window_description.h"
#include "platform/picture/picture.h"

namespace zandrel {

class PictureBox : public QWidget {
 public:
  PictureBox(const UnitDescription& unit, QWidget* parent);

  // Drops the picture shown, then decodes `bytes`; bytes that are not a picture leave the box
  // showing its back colour only. An animation starts playing at once.
  void SetPicture(std::span<const std::uint8_t> bytes);

  bool HasPicture() const { return !picture_.empty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Picture picture_;
};

}  // namespace zandrel
