// Variant: the value that passes into and out of a late-bound COM call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/text/text.h"

namespace zandrel {

class Dispatch;

// Empty, a COM boolean, a number, a UTF-16 string, a one-dimensional byte array or an object
// reference. Copying copies the value; for an object it is one more reference to the same object,
// and a byte array, which no operation changes in place, is shared rather than copied.
class Variant {
 public:
  enum class Kind { kEmpty, kBoolean, kNumber, kString, kBytes, kObject };

  Variant() = default;
  // Out of line: inlined into every caller, GCC 12's uninitialised-use check misreads the move of
  // the inner variant.
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();
  static Variant Boolean(bool value);
  static Variant Number(double value);
  static Variant String(std::u16string value);
  static Variant FromText(const Text& text);                // GBK -> UTF-16 string
  static Variant Object(std::shared_ptr<Dispatch> object);  // empty when `object` is null

  // The previous content is cleared first.
  void SetText(const Text& text);
  void SetBytes(const Bytes& bytes);
  void SetBytes(Bytes&& bytes);  // the array moves in, uncopied
  void Clear();

  Kind kind() const;
  bool IsEmpty() const { return kind() == Kind::kEmpty; }

  // As Text: a string converted to GBK up to its first NUL, a boolean as "-1" or "0", a number
  // in its shortest decimal form; "" for everything else.
  Text ToText() const;

  // Readings that an object uses to take its arguments: nullopt / null where the value is of
  // another kind. A boolean reads as a number (-1 or 0), a number as a boolean (non-zero).
  std::optional<bool> ToBoolean() const;
  std::optional<double> ToNumber() const;
  const std::u16string* StringValue() const;
  // The same bytes, held on by whoever keeps them: copies of a byte-array Variant share one
  // array, which nothing changes.
  std::shared_ptr<const Bytes> SharedBytes() const;
  std::shared_ptr<Dispatch> ObjectValue() const;

 private:
  std::variant<std::monostate, bool, double, std::u16string, std::shared_ptr<const Bytes>,
               std::shared_ptr<Dispatch>>
      value_;
};

}  // namespace zandrel
