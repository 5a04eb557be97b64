// The received-cookie extraction on any raw header text: after it, every "Set-Cookie" that a
// case-blind search finds is written exactly so, and a second run changes nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/web/fuzz_check.h"
#include "web/received_cookies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zandrel;
  const Text rawIn(std::string_view(reinterpret_cast<const char*>(data), size));
  Text raw = rawIn;
  Text cookies = "left=over";
  std::size_t lines = 0;
  ExtractReceivedCookies(raw, cookies, [&lines](const Text&) { ++lines; });

  const Text word = "Set-Cookie";
  Expect(raw.size() == rawIn.size(), "normalising keeps the length");
  for (int at = Find(raw, word, 1, Case::kInsensitive); at != -1;
       at = Find(raw, word, at + Length(word), Case::kInsensitive)) {
    Expect(Mid(raw, at, Length(word)) == word, "no Set-Cookie in another case is left");
  }
  Expect(lines == Split(raw, "\r\n").size(), "the hook sees every line");
  Expect(cookies.size() <= raw.size(), "the cookie text is no longer than the headers");

  Text again = raw;
  Text cookiesAgain;
  ExtractReceivedCookies(again, cookiesAgain);
  Expect(again == raw && cookiesAgain == cookies, "a second run changes nothing");
  return 0;
}
