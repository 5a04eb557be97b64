// The program's globals, and the routines that make and free them at start-up and exit.
#include "app/globals.h"

#include <utility>

namespace zandrel {

Text stem1024;
Text dataSrcUrl;
Bytes bytes1024;
Text stem200;
Text srcUrl;
Bytes bytes200;
Text pageUrl;
Text pageText;
std::unique_ptr<RegexObject> coverRegex;
std::int32_t matchIndex = 0;

namespace {

// Gives the value's memory back: moving it out takes its buffer along, whereas assigning an empty
// value may keep the old capacity.
template <typename Value>
void FreeHeld(Value& value) {
  if (!value.empty()) {
    [[maybe_unused]] const Value freed = std::move(value);
    value = Value();
  }
}

}  // namespace

void InitGlobals() {
  coverRegex = std::make_unique<RegexObject>();
  coverRegex->Construct();
}

void FreeGlobals() {
  FreeHeld(stem1024);
  FreeHeld(dataSrcUrl);
  FreeHeld(bytes1024);
  FreeHeld(stem200);
  FreeHeld(srcUrl);
  FreeHeld(bytes200);
  FreeHeld(pageUrl);
  FreeHeld(pageText);
  coverRegex.reset();
}

}  // namespace zandrel
