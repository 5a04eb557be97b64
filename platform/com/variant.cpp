// Variant values and their readings.
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// The shortest decimal form that reads back as the same number, as a script engine prints it.
Text NumberText(double value) {
  // Infinity and NaN have no decimal form, so they read as empty text.
  if (!std::isfinite(value)) {
    return {};
  }
  // The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308, so
  // 32 leave room.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc{}) {
    return {};
  }
  return Text(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

Variant Variant::Boolean(bool value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::Number(double value) {
  Variant v;
  v.value_ = value;
  return v;
}

Variant Variant::String(std::u16string value) {
  Variant v;
  v.value_ = std::move(value);
  return v;
}

Variant Variant::FromText(const Text& text) {
  Variant v;
  v.SetText(text);
  return v;
}

Variant Variant::Object(std::shared_ptr<Dispatch> object) {
  Variant v;
  // A null reference leaves the variant empty, so a variant of kind kObject never starts out with
  // a null pointer.
  if (object != nullptr) {
    v.value_ = std::move(object);
  }
  return v;
}

void Variant::SetText(const Text& text) {
  Clear();
  value_ = U16StringFromText(text);
}

void Variant::SetBytes(const Bytes& bytes) {
  Clear();
  value_ = std::make_shared<const Bytes>(bytes);
}

void Variant::SetBytes(Bytes&& bytes) {
  Clear();
  value_ = std::make_shared<const Bytes>(std::move(bytes));
}

void Variant::Clear() {
  value_ = std::monostate{};
}

// The case numbers are positions in the declaration of value_, where std::monostate is 0.
// Reordering or inserting an alternative there means renumbering here.
Variant::Kind Variant::kind() const {
  switch (value_.index()) {
    case 1:
      return Kind::kBoolean;
    case 2:
      return Kind::kNumber;
    case 3:
      return Kind::kString;
    case 4:
      return Kind::kBytes;
    case 5:
      return Kind::kObject;
    default:
      return Kind::kEmpty;
  }
}

Text Variant::ToText() const {
  if (const auto* b = std::get_if<bool>(&value_)) {
    return *b ? "-1" : "0";
  }
  if (const auto* n = std::get_if<double>(&value_)) {
    return NumberText(*n);
  }
  if (const auto* s = std::get_if<std::u16string>(&value_)) {
    return TextFromU16String(*s);
  }
  return {};
}

// Strings are not parsed: the string "1" gives nullopt, while the number 0.5 gives true and 0
// gives false.
std::optional<bool> Variant::ToBoolean() const {
  if (const auto* b = std::get_if<bool>(&value_)) {
    return *b;
  }
  if (const auto* n = std::get_if<double>(&value_)) {
    return *n != 0;
  }
  return std::nullopt;
}

std::optional<double> Variant::ToNumber() const {
  if (const auto* b = std::get_if<bool>(&value_)) {
    // True is -1, as in COM, and so matches the "-1" that ToText gives.
    return *b ? -1.0 : 0.0;
  }
  if (const auto* n = std::get_if<double>(&value_)) {
    return *n;
  }
  return std::nullopt;
}

// The pointer leads into this variant and holds only until the value is next set, cleared or
// destroyed. The same goes for BytesValue.
const std::u16string* Variant::StringValue() const {
  return std::get_if<std::u16string>(&value_);
}

std::shared_ptr<const Bytes> Variant::SharedBytes() const {
  const auto* bytes = std::get_if<std::shared_ptr<const Bytes>>(&value_);
  return bytes != nullptr ? *bytes : nullptr;
}

// Hands out a further shared reference, so the object stays alive even if this variant is cleared
// during its use.
std::shared_ptr<Dispatch> Variant::ObjectValue() const {
  if (const auto* o = std::get_if<std::shared_ptr<Dispatch>>(&value_)) {
    return *o;
  }
  return nullptr;
}

}  // namespace zandrel
