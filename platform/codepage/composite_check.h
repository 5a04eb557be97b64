// Composition of a base character and the non-spacing marks after it, for WC_COMPOSITECHECK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zandrel::gbk {

// Each base character followed by a non-spacing mark becomes the precomposed character where
// Unicode has one and `accept` takes it (several marks compose one after another); otherwise base
// and mark stay apart. Nothing else is normalised, so the compatibility ideographs that code page
// 936 holds stay as they are. Empty when nothing composes, so the common case costs no copy.
std::optional<std::u16string> ComposeMarks(std::u16string_view units, bool (*accept)(char32_t));

}  // namespace zandrel::gbk
