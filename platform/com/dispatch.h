// The object side of late binding: what a class made by ProgID implements.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/com/variant.h"

namespace zandrel {

// A COM object as ComObject drives it: members are found by name at call time (letter case of
// the name does not matter; compare with MemberIs). A member is a property, read with Get and
// written with Put, or a method, run with Call; a read may take arguments (an indexed property
// such as a collection's "Item").
//
// To add a class: derive from Dispatch in a file of its own, give it a factory
//   std::shared_ptr<Dispatch> NewMyClass();
// and add a line {"My.ProgId", &NewMyClass} to the table in class_registry.cpp.
//
// Contract for every member: on an unknown name, an argument of a kind the member refuses or
// an error the object raises, give nullopt / false and leave the object exactly as it was;
// never throw. Arguments arrive as the caller built them; convert them with Variant's readings
// (ToBoolean, ToNumber, StringValue, SharedBytes). A method without a result gives an empty
// Variant. Objects are held by shared_ptr; a member that gives an object gives
// Variant::Object(...) of a new or shared one.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  virtual std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) = 0;
  virtual bool Put(std::string_view name, const Variant& value) = 0;
  virtual std::optional<Variant> Call(std::string_view name, std::span<const Variant> args) = 0;
  // A method's result as Text, as Variant::ToText reads it. A class whose method makes a long
  // string may give the Text straight away instead of the UTF-16 string first; it must be the
  // same Text.
  virtual std::optional<Text> CallText(std::string_view name, std::span<const Variant> args) {
    std::optional<Variant> result = Call(name, args);
    if (!result) {
      return std::nullopt;
    }
    return result->ToText();
  }
};

// Whether a member name as called matches `member`, ignoring the case of ASCII letters.
bool MemberIs(std::string_view name, std::string_view member);

// The class registered under `progId` (letter case ignored), made fresh; null when unknown.
// Does not look at the thread's COM initialisation: ComObject::CreateObject does.
std::shared_ptr<Dispatch> NewObjectByProgId(std::string_view progId);

}  // namespace zandrel
