// The two unit properties that the click handlers use: an edit box's content and a picture
// box's picture.
#include "platform/form/unit_properties.h"

#include <string>

#include "platform/form/form_window.h"
#include "platform/form/picture_box.h"
#include "platform/form/qt_text.h"
#include "platform/form/units.h"
#include "platform/text/fatal.h"

namespace zandrel {
namespace {

// The handlers name their units in code; a name that no live window holds, or a unit of another
// type, is a fault of the program and not something the user can cause.
template <typename Unit>
Unit& RequireUnit(std::string_view unitName) {
  auto* unit = dynamic_cast<Unit*>(FindUnitInLiveWindows(unitName));
  if (unit == nullptr) {
    FatalError("no unit of that type named " + std::string(unitName));
  }
  return *unit;
}

}  // namespace

Text EditBoxContent(std::string_view unitName) {
  return TextFromQString(RequireUnit<EditBox>(unitName).text());
}

void SetEditBoxContent(std::string_view unitName, const Text& content) {
  RequireUnit<EditBox>(unitName).setText(QStringFromText(content));
}

bool UnitAlive(std::string_view unitName) {
  return FindUnitInOpenWindows(unitName) != nullptr;
}

void SetPicture(std::string_view unitName, const Bytes& bytes) {
  RequireUnit<PictureBox>(unitName).SetPicture(bytes.span());
}

}  // namespace zandrel
