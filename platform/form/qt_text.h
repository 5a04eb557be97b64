// Unit texts between the program's GBK and Qt's UTF-16.
#pragma once

#include <QString>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"

namespace zandrel {

inline QString QStringFromText(const Text& text) {
  return QString::fromStdU16String(U16StringFromText(text));
}

inline Text TextFromQString(const QString& text) {
  return TextFromU16String(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

}  // namespace zandrel
