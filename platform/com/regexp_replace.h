// The RegExp class's Replace: the subject with each match replaced by an expanded template.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/regexp_engine.h"

namespace zandrel {

// `replacement` may hold $1…$99 (a group; "" when it took no part), $& (the match), $` (what
// precedes it), $' (what follows it) and $$ (a dollar sign); any other $ stands for itself, as
// does a group number above the pattern's count. Nullopt when the result would grow beyond the
// layer's limit.
std::optional<std::u16string> ReplaceMatches(std::u16string_view subject, const MatchList& matches,
                                             std::u16string_view replacement);

}  // namespace zandrel
