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
  Bytes* bodyOut;   // null: not given, so nothing reads the body after the call
  Text* cookieJar;  // null: not given, so nothing is merged
};

// The objects of one HttpFetch call that live from its start to its exit and that the charset
// step works with. The call constructs `regex` first thing (one COM initialisation); when the
// call ends they go in reverse order: the stream object is released, its data cleared, and the
// regular-expression object's COM uninitialisation comes last.
struct FetchObjects {
  RegexObject regex;
  Variant streamData;
  ComObject stream;
};

// What the response side of a call works on once the response head has arrived.
struct ArrivedResponse {
  HINTERNET request;  // open until the call's exit
  ResponseOutputs out;
  FetchObjects& objects;
};

// Reads the response and fills the caller's variables; gives the call's result. When the raw
// headers cannot be read, nothing after the body is written and the result is empty.
Text HandleResponse(const ArrivedResponse& response);

}  // namespace zandrel
