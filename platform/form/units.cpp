// The widgets of the unit types TransLabel, EditBox and Button.
#include "platform/form/units.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/form/qt_text.h"

namespace zandrel {
namespace {

// The longest text a single-line edit box takes; QLineEdit's own default (32767) would cut a
// long pasted link.
constexpr int kEditBoxMaxLength = 0x7FFFFFFE;

}  // namespace

void PlaceUnit(QWidget& widget, const UnitDescription& unit) {
  widget.setObjectName(QString::fromUtf8(unit.name.data(), static_cast<int>(unit.name.size())));
  widget.setGeometry(unit.geometry.left, unit.geometry.top, unit.geometry.width,
                     unit.geometry.height);
  widget.setFocusPolicy(unit.tabStop == TabStop::kYes ? Qt::StrongFocus : Qt::NoFocus);
}

Qt::Alignment QtAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  Qt::Alignment result;
  switch (horizontal) {
    case HorizontalAlignment::kLeft:
      result |= Qt::AlignLeft;
      break;
    case HorizontalAlignment::kCentre:
      result |= Qt::AlignHCenter;
      break;
    case HorizontalAlignment::kRight:
      result |= Qt::AlignRight;
      break;
  }
  switch (vertical) {
    case VerticalAlignment::kTop:
      result |= Qt::AlignTop;
      break;
    case VerticalAlignment::kCentre:
      result |= Qt::AlignVCenter;
      break;
    case VerticalAlignment::kBottom:
      result |= Qt::AlignBottom;
      break;
  }
  return result;
}

QColor QtColour(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

TransLabel::TransLabel(const UnitDescription& unit, QWidget* parent)
    : QWidget(parent),
      caption_(QStringFromText(unit.caption)),
      alignment_(QtAlignment(unit.horizontal, unit.vertical)) {
  PlaceUnit(*this, unit);
  // No background of its own: the window shows through around the glyphs.
  setAutoFillBackground(false);
  if (unit.textColour) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QtColour(*unit.textColour));
    setPalette(colours);
  }
}

void TransLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // One line whatever the caption holds: line breaks in it break nothing.
  painter.drawText(rect(), static_cast<int>(alignment_) | Qt::TextSingleLine, caption_);
}

EditBox::EditBox(const UnitDescription& unit, QWidget* parent) : QLineEdit(parent) {
  PlaceUnit(*this, unit);
  setFrame(true);
  setMaxLength(kEditBoxMaxLength);
  setAlignment(QtAlignment(unit.horizontal, VerticalAlignment::kCentre));
  QPalette colours = palette();
  if (unit.textColour) {
    colours.setColor(QPalette::Text, QtColour(*unit.textColour));
  }
  if (unit.backColour) {
    colours.setColor(QPalette::Base, QtColour(*unit.backColour));
  }
  setPalette(colours);
  setText(QStringFromText(unit.caption));
}

Button::Button(const UnitDescription& unit, QWidget* parent)
    : QPushButton(QStringFromText(unit.caption), parent) {
  PlaceUnit(*this, unit);
  // Enter clicks no button: none is the default one, not even the one with the focus.
  setAutoDefault(false);
  setDefault(false);
}

void Button::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.drawItemText(contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                       caption, QPalette::ButtonText);
}

}  // namespace zandrel
