// The value of a "Name: value" header text.
#include "web/header_value.h"

namespace zandrel {

Text HeaderValueAfterColon(const Text& text) {
  const int colon = Find(text, ":");
  if (colon == -1) {
    return Text();
  }
  return Trim(Right(text, Length(text) - colon));
}

}  // namespace zandrel
