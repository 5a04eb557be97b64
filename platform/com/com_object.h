// ComObject: a holder of one reference to a COM object, driven late-bound by member name.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"

namespace zandrel {

// Every operation that fails (empty holder, a name the object does not know, an argument it
// refuses, an error it raises) gives the empty value of the kind asked for (an empty Variant,
// "", 0, an empty ComObject, false) and changes nothing. Nothing throws and nothing is shown.
// Copying gives one more reference to the same object.
class ComObject {
 public:
  ComObject() = default;
  explicit ComObject(std::shared_ptr<Dispatch> object) : object_(std::move(object)) {}
  // The object a Variant refers to; empty when it holds none.
  static ComObject FromVariant(const Variant& value);

  // Drops what the holder held, then makes a new object of the class `progId`. False, and the
  // holder empty, when the class is unknown or the calling thread has no COM initialisation.
  bool CreateObject(std::string_view progId);
  void Release() { object_.reset(); }
  bool IsEmpty() const { return object_ == nullptr; }

  Variant GetProperty(std::string_view name, std::initializer_list<Variant> args = {}) const;
  bool PutProperty(std::string_view name, const Variant& value) const;
  Variant CallMethod(std::string_view name, std::initializer_list<Variant> args = {}) const;

  // The same reads and calls with the result taken as the kind asked for. A number comes back
  // from a number or a boolean; Text from what Variant::ToText reads.
  Text GetText(std::string_view name, std::initializer_list<Variant> args = {}) const;
  double GetNumber(std::string_view name, std::initializer_list<Variant> args = {}) const;
  ComObject GetObject(std::string_view name, std::initializer_list<Variant> args = {}) const;
  Text CallText(std::string_view name, std::initializer_list<Variant> args = {}) const;
  ComObject CallObject(std::string_view name, std::initializer_list<Variant> args = {}) const;

  // Whether two holders refer to the same object.
  friend bool operator==(const ComObject& a, const ComObject& b) = default;

 private:
  std::shared_ptr<Dispatch> object_;
};

}  // namespace zandrel
