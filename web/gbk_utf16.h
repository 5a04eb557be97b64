// GBK Text to UTF-16 byte arrays and back, as WinHTTP takes and gives its text.
#pragma once

#include <string>

#include "platform/text/text.h"

namespace zandrel {

// The text's UTF-16 code units, low byte first, followed by a NUL code unit unless
// `dropTerminator`; the empty array for the empty text.
Bytes GbkToUtf16(const Text& text, bool dropTerminator = false);

// The code units of `bytes` (an odd last byte takes no part) as GBK, up to the first NUL.
Text Utf16ToGbk(const Bytes& bytes);

// The code units of a UTF-16 byte array, low byte first; an odd last byte takes no part.
std::u16string CodeUnits(const Bytes& bytes);

}  // namespace zandrel
