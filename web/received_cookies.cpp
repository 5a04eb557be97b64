// Received cookies: the Set-Cookie lines of a raw header text as one cookie text.
#include "web/received_cookies.h"

#include "text/text_between.h"

namespace zandrel {
namespace {

const Text kSetCookie = "Set-Cookie";
const Text kSetCookieColon = "Set-Cookie:";
const Text kSeparator = "; ";

// Only the part before the first ";" is kept: attributes such as Path or Expires are dropped.
Text CookieOfLine(const Text& line) {
  if (Find(line, ";") != -1) {
    return Trim(TextBetween(line, kSetCookieColon, ";"));
  }
  return Trim(Replace(line, kSetCookieColon));
}

}  // namespace

void ExtractReceivedCookies(Text& rawHeaders, Text& cookies, const HeaderLineHook& afterLine) {
  rawHeaders = Replace(rawHeaders, kSetCookie, kSetCookie, 1, -1, Case::kInsensitive);
  const TextArray lines = Split(rawHeaders, "\r\n");
  cookies = Text();
  for (const Text& line : lines) {
    // An item is added even when it is empty, so the count of items follows the lines.
    if (Find(line, kSetCookie) != -1) {
      cookies += CookieOfLine(line);
      cookies += kSeparator;
    }
    if (afterLine) {
      afterLine(line);
    }
  }
  cookies = Left(cookies, Length(cookies) - Length(kSeparator));
}

}  // namespace zandrel
