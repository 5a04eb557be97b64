// RegexObject: drives "VBScript.RegExp" late-bound and reads its matches by 1-based index.
#include "text/regex_object.h"

#include <climits>
#include <cmath>

#include "platform/codepage/codepage.h"
#include "platform/com/com_thread.h"

namespace zandrel {
namespace {

// A number the object gave, truncated toward zero the way the runtime turns it into an int.
int TruncatedInt(double value) {
  if (!std::isfinite(value) || value <= INT_MIN || value >= INT_MAX) {
    return 0;
  }
  return static_cast<int>(value);
}

// The 0-based index the object's collections take for a 1-based index.
Variant ZeroBasedIndex(int oneBased) {
  return Variant::Number(static_cast<double>(oneBased) - 1);
}

}  // namespace

void RegexObject::Construct() {
  CoInitialize(nullptr);
}

RegexObject::~RegexObject() {
  Destroy();
}

void RegexObject::Destroy() {
  regExp.Release();
  matches.Release();
  storedSubject.Clear();
  CoUninitialize();
}

// A copy's destruction uninitialises COM once like any instance's, so it takes an initialisation
// of its own; otherwise destroying it would take away one that belongs to someone else.
RegexObject::RegexObject(const RegexObject& other)
    : regExp(other.regExp), matches(other.matches), storedSubject(other.storedSubject) {
  CoInitialize(nullptr);
}

std::unique_ptr<RegexObject> RegexObject::Copy() const {
  return std::unique_ptr<RegexObject>(new RegexObject(*this));
}

bool RegexObject::Execute(const Text& pattern, const Text& subject,
                          const RegexExecuteOptions& options) {
  static const Text kQuoteMarker = TextFromUtf8("#引号");
  regExp.Release();
  matches.Release();
  regExp.CreateObject("VBScript.RegExp");
  regExp.PutProperty("IgnoreCase", Variant::Boolean(!options.caseSensitive));
  regExp.PutProperty("Multiline", Variant::Boolean(options.multiline));
  regExp.PutProperty("Singleline", Variant::Boolean(true));
  regExp.PutProperty("Global", Variant::Boolean(options.global));
  const Text patternText =
      options.quoteMarkers ? zandrel::Replace(pattern, kQuoteMarker, "\"", 1, -1, Case::kSensitive)
                           : pattern;
  regExp.PutProperty("Pattern", Variant::FromText(patternText));
  storedSubject.SetText(subject);
  matches = regExp.CallObject("Execute", {storedSubject});
  return !matches.IsEmpty();
}

void RegexObject::Reserved() {}

Text RegexObject::Pattern() {
  if (regExp.IsEmpty()) {
    return {};
  }
  return regExp.GetText("Pattern");
}

Text RegexObject::Replace(const Text& replacement) {
  Variant replacementValue;
  replacementValue.SetText(replacement);
  Text result = regExp.CallText("Replace", {storedSubject, replacementValue});
  replacementValue.Clear();
  return result;
}

int RegexObject::MatchCount() {
  return TruncatedInt(matches.GetNumber("Count"));
}

Text RegexObject::MatchText(int i, int* positionOut) {
  ComObject match = matches.GetObject("Item", {ZeroBasedIndex(i)});
  Text text = match.GetText("Value");
  if (positionOut != nullptr) {
    *positionOut = PositionOf(text, match);
  }
  return text;
}

Text RegexObject::SubmatchText(int i, int j, int* positionOut) {
  ComObject match = matches.GetObject("Item", {ZeroBasedIndex(i)});
  ComObject submatches = match.GetObject("SubMatches");
  Text text = submatches.GetText("Item", {ZeroBasedIndex(j)});
  if (positionOut != nullptr) {
    *positionOut = PositionOf(text, match);
  }
  return text;
}

int RegexObject::SubmatchCount() {
  ComObject match = matches.GetObject("Item", {Variant::Number(0)});
  ComObject submatches = match.GetObject("SubMatches");
  return TruncatedInt(submatches.GetNumber("Count"));
}

// "FirstIndex" counts UTF-16 code units and the subject here counts GBK bytes, so the search
// starts at or before the match and takes the first occurrence of its text from there.
int RegexObject::PositionOf(const Text& text, const ComObject& match) {
  const Text subject = storedSubject.ToText();
  const int firstIndex = TruncatedInt(match.GetNumber("FirstIndex"));
  const bool ignoreCase = regExp.GetProperty("IgnoreCase").ToBoolean().value_or(false);
  const int found =
      Find(subject, text, firstIndex, ignoreCase ? Case::kInsensitive : Case::kSensitive);
  return found - 1;
}

}  // namespace zandrel
