// Helpers for tests of real Qt windows: finding units, answering modal dialogs, reading pixels.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace zandrel::test_support {

// The unit found under `name` as a `Widget`. Without it the test fails and stops at once: every
// step after this one would touch the unit.
template <typename Widget = QWidget>
Widget& RequireUnit(QWidget* found, std::string_view name) {
  auto* unit = dynamic_cast<Widget*>(found);
  if (unit == nullptr) {
    ADD_FAILURE() << "no unit " << name;
    std::abort();
  }
  return *unit;
}

// Polls for the program's active modal widget and hands it to `answer` once, from the event loop
// that the modal widget runs. Keeps polling until one appears; the timer belongs to the app.
inline void AnswerNextModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer(QApplication::instance());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

// Runs `action` from the event loop as soon as it runs.
inline void WhenLoopRuns(std::function<void()> action) {
  QTimer::singleShot(0, QApplication::instance(), std::move(action));
}

// The widget as it is drawn now, one image pixel per widget pixel.
inline QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline int ColourDistance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// The bounding box of the pixels of `image` within `area` that differ from `background`.
inline QRect InkBounds(const QImage& image, QRect area, QColor background, int tolerance = 60) {
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (ColourDistance(image.pixelColor(x, y), background) > tolerance) {
        bounds |= QRect(x, y, 1, 1);
      }
    }
  }
  return bounds;
}

}  // namespace zandrel::test_support
