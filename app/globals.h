// The program's globals, and the routines that make and free them at start-up and exit.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/text/text.h"
#include "text/regex_object.h"

namespace zandrel {

// In the order in which FreeGlobals frees them. Empty or 0 at start; each click that sets one
// replaces its value.
extern Text stem1024;
extern Text dataSrcUrl;
extern Bytes bytes1024;
extern Text stem200;
extern Text srcUrl;
extern Bytes bytes200;
extern Text pageUrl;
extern Text pageText;
extern std::unique_ptr<RegexObject> coverRegex;
extern std::int32_t matchIndex;

// Makes the window's one regular-expression object; it holds one COM initialisation.
void InitGlobals();

// The program's exit routine: frees the texts and byte arrays that hold a value, then destroys
// the regular-expression object, which undoes its COM initialisation.
void FreeGlobals();

}  // namespace zandrel
