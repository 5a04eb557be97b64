// The charset step of HttpFetch: a page that declares a charset other than GBK, decoded again.
#pragma once

#include <cstdint>
#include <span>

#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "text/regex_object.h"

namespace zandrel {

// Looks for a meta tag's charset in the first 1024 bytes of `result` (the body as Text) and,
// unless it is exactly "gbk" or "gb2312", replaces `result` with `body` as "Adodb.Stream"
// decodes it by that name. `body` may lie in `result`'s own bytes: the stream takes its copy
// before `result` is replaced. Runs inside a COM initialisation of its own; processes pending
// messages once when the regular expression ran.
void DecodeByDeclaredCharset(RegexObject& regex, ComObject& stream, Variant& streamData,
                             std::span<const std::uint8_t> body, Text& result);

}  // namespace zandrel
