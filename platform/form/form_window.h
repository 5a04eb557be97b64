// A window built from a window description, and the store of the program's live windows.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <QWidget>

#include "platform/form/window_description.h"

namespace zandrel {

class FormWindow : public QWidget {
 public:
  // Null when the description cannot be built: a unit without a name or two of the same name,
  // which the properties could not tell apart.
  static std::unique_ptr<FormWindow> Create(const WindowDescription& description);

  ~FormWindow() override;

  // Opens the window centred on the primary screen.
  void ShowCentred();

  // The unit of that name, or null.
  QWidget* FindUnit(std::string_view name) const;

  // Closed windows stay until the message loop ends, but they are gone for the program: a
  // handler still running when its window closed must not write to it.
  bool IsClosed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit FormWindow(const WindowDescription& description);
  void AddUnit(const UnitDescription& unit, std::vector<QWidget*>& tabStops);

  int outerWidth_;
  int outerHeight_;
  bool closed_ = false;
};

// The unit of that name in any live window of the program, or null.
QWidget* FindUnitInLiveWindows(std::string_view name);

// The unit of that name in a live window of the program that has not been closed, or null.
QWidget* FindUnitInOpenWindows(std::string_view name);

}  // namespace zandrel
