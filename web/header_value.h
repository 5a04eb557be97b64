// The value of a "Name: value" header text.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// Everything after the first ":", later colons included, with spaces trimmed at both ends;
// "" when `text` holds no ":".
Text HeaderValueAfterColon(const Text& text);

}  // namespace zandrel
