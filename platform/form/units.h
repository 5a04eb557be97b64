// The widgets of the unit types TransLabel, EditBox and Button.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/form/window_description.h"

namespace zandrel {

// A caption drawn straight onto the window, on one line whatever it holds.
class TransLabel : public QWidget {
 public:
  TransLabel(const UnitDescription& unit, QWidget* parent);

  const QString& caption() const { return caption_; }
  Qt::Alignment alignment() const { return alignment_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  Qt::Alignment alignment_;
};

// A sunken single-line edit box with centred text.
class EditBox : public QLineEdit {
 public:
  EditBox(const UnitDescription& unit, QWidget* parent);
};

// A push button whose caption wraps onto more lines when it does not fit on one.
class Button : public QPushButton {
 public:
  Button(const UnitDescription& unit, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Names, places and sizes a unit's widget, and gives it focus only when it has a tab stop.
void PlaceUnit(QWidget& widget, const UnitDescription& unit);

Qt::Alignment QtAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
QColor QtColour(Rgb colour);

}  // namespace zandrel
