// ComObject: late-bound calls that turn every failure into the empty value asked for.
#include "platform/com/com_object.h"

#include <span>

#include "platform/com/com_thread.h"
#include "platform/text/characters.h"

namespace zandrel {
namespace {

// The span points into the list's backing array, which lives only until the caller's full
// expression ends, so a callee must copy any argument it wants to keep.
std::span<const Variant> Args(std::initializer_list<Variant> args) {
  return {args.begin(), args.size()};
}

// A value with no number reads as 0, which callers cannot tell from a real 0.
double NumberOf(const Variant& value) {
  return value.ToNumber().value_or(0);
}

}  // namespace

bool MemberIs(std::string_view name, std::string_view member) {
  return characters::SameIgnoringAsciiCase(name, member);
}

ComObject ComObject::FromVariant(const Variant& value) {
  return ComObject(value.ObjectValue());
}

bool ComObject::CreateObject(std::string_view progId) {
  object_.reset();
  if (ComInitializationCount() == 0) {
    return false;
  }
  object_ = NewObjectByProgId(progId);
  return object_ != nullptr;
}

Variant ComObject::GetProperty(std::string_view name, std::initializer_list<Variant> args) const {
  if (object_ == nullptr) {
    return {};
  }
  return object_->Get(name, Args(args)).value_or(Variant());
}

// Const covers the holder's pointer only; the object behind it does change.
bool ComObject::PutProperty(std::string_view name, const Variant& value) const {
  return object_ != nullptr && object_->Put(name, value);
}

Variant ComObject::CallMethod(std::string_view name, std::initializer_list<Variant> args) const {
  if (object_ == nullptr) {
    return {};
  }
  // A refusal and a success without a result look alike here: the stream's "Open" gives an empty
  // Variant the first time, and so does a second "Open", which is refused.
  return object_->Call(name, Args(args)).value_or(Variant());
}

Text ComObject::GetText(std::string_view name, std::initializer_list<Variant> args) const {
  return GetProperty(name, args).ToText();
}

double ComObject::GetNumber(std::string_view name, std::initializer_list<Variant> args) const {
  return NumberOf(GetProperty(name, args));
}

// A result that is no object gives an empty holder, so chained calls need no check between them.
ComObject ComObject::GetObject(std::string_view name, std::initializer_list<Variant> args) const {
  return FromVariant(GetProperty(name, args));
}

Text ComObject::CallText(std::string_view name, std::initializer_list<Variant> args) const {
  if (object_ == nullptr) {
    return {};
  }
  // Asks the object's own CallText instead of converting CallMethod's result, so a class can build
  // the Text directly, as the stream does for "ReadText".
  return object_->CallText(name, Args(args)).value_or(Text());
}

ComObject ComObject::CallObject(std::string_view name, std::initializer_list<Variant> args) const {
  return FromVariant(CallMethod(name, args));
}

}  // namespace zandrel
