// The Accept line that both HTTP layers make of the media types a caller names.
#pragma once

#include <optional>
#include <string>

namespace zandrel::net {

// `acceptTypes` is a list ended by a null entry, in the layer's own string type; `wire` turns one
// entry into the bytes that go out. The types are joined by ", " into one Accept line; nullopt
// when the list is null or empty: the layer then sends no Accept line of its own.
template <typename Char, typename Wire>
std::optional<std::string> AcceptHeader(const Char* const* acceptTypes, Wire wire) {
  if (acceptTypes == nullptr || acceptTypes[0] == nullptr) {
    return std::nullopt;
  }
  std::string value;
  for (const Char* const* type = acceptTypes; *type != nullptr; ++type) {
    value += (value.empty() ? "" : ", ") + wire(*type);
  }
  return "Accept: " + value;
}

}  // namespace zandrel::net
