// RegexObject: the program's regular-expression class, over the COM object "VBScript.RegExp".
#pragma once

#include <memory>

#include "platform/com/com_object.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"

namespace zandrel {

// The options of RegexObject::Execute; each member's default is what an omitted argument gives.
struct RegexExecuteOptions {
  bool caseSensitive = false;  // the object's IgnoreCase is its negation
  bool multiline = true;
  bool global = true;
  bool quoteMarkers = false;  // true: every "#引号" in the pattern becomes a double quote
};

// One RegExp object, its last match collection and the subject they came from. The creator
// makes an instance and then calls Construct, which adds one COM initialisation on the thread;
// destruction removes it. Indexes of matches and submatches are 1-based; positions are 0-based
// byte offsets in the subject, -2 when not found.
class RegexObject {
 public:
  RegexObject() = default;
  void Construct();

  virtual ~RegexObject();
  // A new instance sharing the source's objects (one more reference each), with a copy of its
  // subject. It runs no Construct, while its destruction does uninitialise COM once.
  virtual std::unique_ptr<RegexObject> Copy() const;
  // True when the object gave back a match collection, also one without a match.
  virtual bool Execute(const Text& pattern, const Text& subject,
                       const RegexExecuteOptions& options = {});
  virtual void Reserved();
  virtual Text Pattern();
  virtual Text Replace(const Text& replacement = {});
  virtual int MatchCount();
  // `positionOut`, when given, receives the byte offset of the text found in the subject.
  virtual Text MatchText(int i, int* positionOut = nullptr);
  virtual Text SubmatchText(int i, int j, int* positionOut = nullptr);
  virtual int SubmatchCount();

  RegexObject(const RegexObject& other);
  RegexObject& operator=(const RegexObject&) = delete;

  // Owned by the instance: every Execute replaces all three; nothing else changes them.
  ComObject regExp;
  ComObject matches;
  Variant storedSubject;

 private:
  void Destroy();
  int PositionOf(const Text& text, const ComObject& match);
};

}  // namespace zandrel
