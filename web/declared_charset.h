// The charset step of HttpFetch: a page that declares a charset other than GBK, decoded again.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "text/regex_object.h"

namespace zandrel {

// Looks for a meta tag's charset in the first 1024 bytes of `result` (the body as Text) and,
// unless it is exactly "gbk" or "gb2312", replaces `result` with `body` as "Adodb.Stream"
// decodes it by that name. The stream gets a copy of `body`; a null `body` says that `result`
// holds all of the body and that nothing reads it after this call: the stream then takes the
// bytes of `result`, which is replaced in any case. Runs inside a COM initialisation of its own;
// processes pending messages once when the regular expression ran.
void DecodeByDeclaredCharset(RegexObject& regex, ComObject& stream, Variant& streamData,
                             const Bytes* body, Text& result);

}  // namespace zandrel
