// The widget of the unit type PicBox: a picture at its own size from the top-left corner.
#include "platform/form/picture_box.h"

#include <QApplication>
#include <QPainter>

#include "platform/form/units.h"

namespace zandrel {

PictureBox::PictureBox(const UnitDescription& unit, QWidget* parent) : QWidget(parent) {
  PlaceUnit(*this, unit);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, unit.backColour
                                         ? QtColour(*unit.backColour)
                                         : QApplication::palette().color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);
  SetPicture(unit.picture);
}

void PictureBox::SetPicture(std::span<const std::uint8_t> bytes) {
  picture_ = Picture();
  update();
  picture_ = Picture::Decode(bytes);
  if (QMovie* animation = picture_.animation()) {
    connect(animation, &QMovie::frameChanged, this, [this] { update(); });
    animation->start();
  }
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.empty()) {
    return;
  }
  QPainter painter(this);
  // Drawn at its own size: what lies beyond the box is clipped away by the widget. A movie's
  // frame is drawn from the pixmap it made once when the frame changed, never converted again.
  if (const QMovie* animation = picture_.animation()) {
    painter.drawPixmap(QPoint(0, 0), animation->currentPixmap());
  } else {
    painter.drawImage(QPoint(0, 0), picture_.image());
  }
}

}  // namespace zandrel
