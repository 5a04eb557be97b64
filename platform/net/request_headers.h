// Turning the header lines a request asks for into libcurl's list, so that exactly those go out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/curl_handles.h"

namespace zandrel::net {

// The CURLOPT_HTTPHEADER list that sends `lines` and no header of libcurl's choosing. `lines` are
// "Name: value" lines in order, sent as given, duplicates included; a line names a
// header that replaces libcurl's own of that name (Host among them). libcurl's own Accept,
// Content-Type and Expect are withdrawn unless a line names them, so that besides `lines` only
// what HTTP/1.1 itself needs goes out (Host, Content-Length). Lines without a colon are dropped.
StringList ToCurlHeaders(const std::vector<std::string>& lines);

// The non-empty lines of a header text, CR LF or LF between them, without their line ends. A CR
// or NUL inside a line stays in it (IsSendableLine).
std::vector<std::string> SplitHeaderText(std::string_view text);

// Whether the line may go out as one header line: no CR, LF or NUL inside it, which a server
// could read as the end of the line and the start of a header nobody asked for.
bool IsSendableLine(std::string_view line);

// The header name of a "Name: value" line, without spaces around it; "" when there is no colon.
std::string_view HeaderName(std::string_view line);

// Compares header names as HTTP does (ASCII letter case ignored).
bool SameHeaderName(std::string_view a, std::string_view b);

}  // namespace zandrel::net
