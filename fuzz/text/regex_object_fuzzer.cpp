// RegexObject::Execute with each of the program's two patterns over any subject; every match and
// submatch read back must be text that occurs in the subject.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/com/com_thread.h"
#include "platform/text/text.h"
#include "text/regex_object.h"

namespace {

const zandrel::Text kPatterns[] = {
    R"re(img src="(.*?)" class="j-img" data-src="(.*?)")re",
    R"re(<meta.+?charset=[^\w]?([-\w]+))re",
};

// Whether `part` occurs in `whole` as bytes: the property holds whatever the GBK pairing.
bool OccursIn(const zandrel::Text& part, const zandrel::Text& whole) {
  return whole.view().find(part.view()) != std::string_view::npos;
}

void Check(bool property) {
  if (!property) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zandrel::Text subject(std::string_view(reinterpret_cast<const char*>(data), size));
  zandrel::RegexObject regex;
  regex.Construct();
  for (const zandrel::Text& pattern : kPatterns) {
    Check(regex.Execute(pattern, subject) || regex.MatchCount() == 0);
    const int count = regex.MatchCount();
    const int groups = regex.SubmatchCount();
    Check(count >= 0 && (count == 0 || groups >= 1));
    // The subject read back through UTF-16 is what matching saw; what cannot be held in GBK
    // came back as '?', so the property is checked against that round trip.
    const zandrel::Text seen = regex.storedSubject.ToText();
    for (int i = 1; i <= count; ++i) {
      int position = 0;
      const zandrel::Text match = regex.MatchText(i, &position);
      Check(OccursIn(match, seen));
      Check(position >= -2 && position < static_cast<int>(seen.size()) + 1);
      for (int j = 1; j <= groups; ++j) {
        Check(OccursIn(regex.SubmatchText(i, j, &position), match));
      }
    }
  }
  return 0;
}
