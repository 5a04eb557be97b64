// Gathering the cookies that a response sets out of its raw header text.
#pragma once

#include <functional>

#include "platform/text/text.h"

namespace zandrel {

// Called for every header line, the status line and the final empty line included, once the
// line's cookie is taken.
using HeaderLineHook = std::function<void(const Text& line)>;

// Rewrites every "Set-Cookie" of `rawHeaders`, in any letter case, to exactly that form, and sets
// `cookies` to the "name=value" part of each Set-Cookie line, joined by "; " ("" for none).
void ExtractReceivedCookies(Text& rawHeaders, Text& cookies, const HeaderLineHook& afterLine = {});

}  // namespace zandrel
