// The two unit properties that the click handlers use: an edit box's content and a picture
// box's picture. Units are named as the window description names them.
#pragma once

#include <string_view>

#include "platform/text/text.h"

namespace zandrel {

// The text exactly as typed, nothing trimmed; characters that code page 936 cannot hold read as
// '?'. Empty when the box holds nothing.
Text EditBoxContent(std::string_view unitName);

// Replaces the whole text of the edit box.
void SetEditBoxContent(std::string_view unitName, const Text& content);

// Whether a window of the program that has not been closed holds the unit. A closed window is
// gone for the program even while the runtime has not destroyed it yet.
bool UnitAlive(std::string_view unitName);

// Drops the picture that the box shows, then decodes `bytes`: no picture when they are empty or
// not a picture of a known kind.
void SetPicture(std::string_view unitName, const Bytes& bytes);

}  // namespace zandrel
