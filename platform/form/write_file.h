// Writing a file from byte arrays.
#pragma once

#include <array>
#include <span>

#include "platform/text/text.h"

namespace zandrel {

// Creates the file `name` (GBK; a relative name is taken from the current directory), or empties
// it when it exists, and writes the byte arrays one after another; empty arrays add nothing, so
// the file exists afterwards even when all are empty. A missing folder is not created. false when
// the name is "", or the file cannot be created, written or closed (what was written stays).
bool WriteFileParts(const Text& name, std::span<const Bytes* const> parts);

template <typename... Parts>
bool WriteFile(const Text& name, const Parts&... parts) {
  const std::array<const Bytes*, sizeof...(Parts)> list{&parts...};
  return WriteFileParts(name, list);
}

}  // namespace zandrel
