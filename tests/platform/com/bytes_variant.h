// A byte-array Variant made in one expression, as the stream tests hand them to Write.
#pragma once

#include "platform/com/variant.h"

namespace zandrel {

inline Variant BytesVariant(const Bytes& bytes) {
  Variant value;
  value.SetBytes(bytes);
  return value;
}

}  // namespace zandrel
