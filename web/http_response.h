// The response side of HttpFetch: body, raw headers, status, cookies, Location, result.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/net/hinternet.h"
#include "platform/text/text.h"
#include "text/regex_object.h"

namespace zandrel {

// The caller's variables that the response is written to (locals for those not given).
struct ResponseOutputs {
  Text& cookiesOut;
  Text& rawHeadersOut;
  Text& locationOut;
  Text& statusOut;
  Bytes& bodyOut;
  Text* cookieJar;  // null: not given, so nothing is merged
};

// Reads the response of `request`, whose head has arrived, and fills `out` and `result`. When
// the raw headers cannot be read, nothing after the body is written and `result` stays empty.
// `regex`, `stream` and `streamData` belong to the call; the charset step uses them.
void HandleResponse(HINTERNET request, const ResponseOutputs& out, RegexObject& regex,
                    ComObject& stream, Variant& streamData, Text& result);

}  // namespace zandrel
