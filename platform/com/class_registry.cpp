// The classes that can be made by ProgID, one line each.
#include <array>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/text/characters.h"

namespace zandrel {

// Each class's factory lives in the class's own file.
std::shared_ptr<Dispatch> NewRegExp();
std::shared_ptr<Dispatch> NewAdodbStream();

namespace {

struct ClassEntry {
  std::string_view progId;
  std::shared_ptr<Dispatch> (*make)();
};

constexpr std::array kClasses = {
    ClassEntry{"VBScript.RegExp", &NewRegExp},
    ClassEntry{"Adodb.Stream", &NewAdodbStream},
};

}  // namespace

std::shared_ptr<Dispatch> NewObjectByProgId(std::string_view progId) {
  for (const ClassEntry& entry : kClasses) {
    if (characters::SameIgnoringAsciiCase(progId, entry.progId)) {
      return entry.make();
    }
  }
  return nullptr;
}

}  // namespace zandrel
