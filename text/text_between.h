// The text between the first occurrence of a left marker and the next right marker after it.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// The bytes between the end of `left`'s first occurrence at or after `start` (1 or less: the
// first byte) and the beginning of the next occurrence of `right` after it; the empty Text when
// either marker is missing. In both markers "#引号" stands for one double quote.
// `caseInsensitive` folds ASCII letters in both searches.
Text TextBetween(const Text& text, const Text& left, const Text& right, int start = 0,
                 bool caseInsensitive = false);

}  // namespace zandrel
