// Character-set names as web pages write them, resolved to ICU converters, and decoding by one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace zandrel {

// The converter name of the code page the stream starts with (936, GBK as Windows has it).
inline constexpr std::string_view kDefaultStreamConverter = "windows-936-2000";

// The ICU converter for a charset name of a page: IANA and MIME names and aliases, letter case
// ignored, the web's GBK labels as code page 936. Nullopt for a name nothing knows.
std::optional<std::string> StreamConverterFor(std::string_view charsetName);

// `bytes` decoded by the converter; invalid sequences become U+FFFD, and a UTF-8 byte-order mark
// at the start is no part of the text. Nullopt when the converter
// cannot be opened or the text would pass the output bound (a small multiple of the input).
std::optional<std::u16string> DecodeByConverter(const std::string& converter,
                                                std::string_view bytes);

// The same decoding, taken on to GBK as TextFromU16String takes it (up to the first NUL), without
// the UTF-16 text held whole.
std::optional<Text> DecodeByConverterToGbk(const std::string& converter, std::string_view bytes);

}  // namespace zandrel
