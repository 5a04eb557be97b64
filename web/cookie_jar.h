// The cookie jar: cookie texts ("name=value" items joined by "; ") and bringing a jar up to date.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// Brings `jar` up to date from the cookies of a response. Both arguments are read with every
// space removed and `fresh` is written back that way. The new jar holds the fresh items, then
// the old items whose names no earlier item has, without deletion markers ("...=deleted") and
// without exact repeats; it is written to `jar` and a copy is returned.
Text MergeCookies(Text& jar, Text& fresh);

// The text before the item's first "=", trimmed; the whole item, trimmed, when it has none.
Text CookieName(const Text& item);

// Whether some element of `items` has the cookie name `name` (bytes compared exactly).
bool CookieNameInList(const TextArray& items, const Text& name);

// `text` cut at `delimiter` with every later repeat of an item dropped, joined again.
Text DedupeDelimited(const Text& text, const Text& delimiter);

// The 1-based index of the first element equal to `sought`, -1 when there is none.
int IndexOfText(const TextArray& list, const Text& sought);

}  // namespace zandrel
