// A window built from a window description, and the store of the program's live windows.
#include "platform/form/form_window.h"

#include <algorithm>
#include <set>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>

#include "platform/form/picture_box.h"
#include "platform/form/qt_text.h"
#include "platform/form/units.h"

namespace zandrel {
namespace {

// The program's live windows, for the unit properties; one thread, so no lock.
std::vector<FormWindow*>& LiveWindows() {
  // Windows stand in order of creation, which decides the lookup when two windows hold a unit of
  // the same name.
  static std::vector<FormWindow*> windows;
  return windows;
}

bool UnitNamesUsable(const WindowDescription& description) {
  std::set<std::string_view> names;
  return std::all_of(description.units.begin(), description.units.end(),
                     [&names](const UnitDescription& unit) {
                       // The insertion reports false for a name already in the set, so units "a",
                       // "b", "a" fail at the third.
                       return !unit.name.empty() && names.insert(unit.name).second;
                     });
}

// Without bytes, or with bytes that do not decode as ICO, the pixmap stays null and the icon is
// empty; the window is built all the same.
QIcon IconFromFile(std::span<const std::uint8_t> bytes) {
  QPixmap pixmap;
  if (!bytes.empty()) {
    pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "ICO");
  }
  return QIcon(pixmap);
}

// With the customize hint the frame gets just the parts listed, so there is no maximise button, in
// keeping with the fixed size.
constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

}  // namespace

// The names are checked before any widget exists, so a refused description leaves nothing to undo.
std::unique_ptr<FormWindow> FormWindow::Create(const WindowDescription& description) {
  if (!UnitNamesUsable(description)) {
    return nullptr;
  }
  return std::unique_ptr<FormWindow>(new FormWindow(description));
}

FormWindow::FormWindow(const WindowDescription& description)
    : QWidget(nullptr, kFixedFrame),
      outerWidth_(description.outerWidth),
      outerHeight_(description.outerHeight) {
  setWindowTitle(QStringFromText(description.title));
  setFixedSize(description.clientWidth, description.clientHeight);
  setWindowIcon(IconFromFile(description.icon));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);

  std::vector<QWidget*> tabStops;
  for (const UnitDescription& unit : description.units) {
    AddUnit(unit, tabStops);
  }
  for (std::size_t i = 1; i < tabStops.size(); ++i) {
    QWidget::setTabOrder(tabStops[i - 1], tabStops[i]);
  }

  // Esc with no modifier held, from whichever unit has the focus; Shift+Esc is another sequence.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  LiveWindows().push_back(this);
}

FormWindow::~FormWindow() {
  // The list holds plain pointers, so a window must leave it before its memory goes.
  std::erase(LiveWindows(), this);
}

// Each widget is a child of this window, which deletes it. Only units with a tab stop are added to
// tabStops, in the order of the calls.
void FormWindow::AddUnit(const UnitDescription& unit, std::vector<QWidget*>& tabStops) {
  QWidget* widget = nullptr;
  switch (unit.type) {
    case UnitType::kTransLabel:
      widget = new TransLabel(unit, this);
      break;
    case UnitType::kEditBox:
      widget = new EditBox(unit, this);
      break;
    case UnitType::kPicBox:
      widget = new PictureBox(unit, this);
      break;
    case UnitType::kButton: {
      auto* button = new Button(unit, this);
      if (unit.onClick != nullptr) {
        // The lambda holds its own copy of the handler, so a click does not go back to the
        // description.
        connect(button, &QPushButton::clicked, this, [handler = unit.onClick] { handler(); });
      }
      widget = button;
      break;
    }
  }
  if (unit.tabStop == TabStop::kYes) {
    tabStops.push_back(widget);
  }
}

void FormWindow::ShowCentred() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centres the whole frame: an outer width of 800 on a screen 1920 wide gives an offset of 560.
  // The screen's own origin is added because it need not be zero.
  move(screen.left() + (screen.width() - outerWidth_) / 2,
       screen.top() + (screen.height() - outerHeight_) / 2);
  show();
}

QWidget* FormWindow::FindUnit(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  // Matches the object name that PlaceUnit gave the widget. Only direct children count, so a
  // widget inside a unit is not taken for a unit.
  return findChild<QWidget*>(wanted, Qt::FindDirectChildrenOnly);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The base class runs first because the event's final state tells whether the close went
  // through. Once set, the flag stays set, even if a later close is refused.
  closed_ = closed_ || event->isAccepted();
}

// Closed windows are searched too, so a handler can still reach its units after its window has
// closed, as long as the window exists.
QWidget* FindUnitInLiveWindows(std::string_view name) {
  for (FormWindow* window : LiveWindows()) {
    if (QWidget* unit = window->FindUnit(name)) {
      return unit;
    }
  }
  return nullptr;
}

QWidget* FindUnitInOpenWindows(std::string_view name) {
  for (FormWindow* window : LiveWindows()) {
    // A unit in a closed window is passed over, but one of the same name in a later open window is
    // still found.
    if (window->IsClosed()) {
      continue;
    }
    if (QWidget* unit = window->FindUnit(name)) {
      return unit;
    }
  }
  return nullptr;
}

}  // namespace zandrel
