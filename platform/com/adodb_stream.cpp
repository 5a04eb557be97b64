// The class "Adodb.Stream": bytes written in, read back as text decoded by a named charset.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/com/stream_charset.h"

namespace zandrel {
namespace {

// Keeps an in-memory byte buffer that is filled as binary and read back as UTF-16 text. Get, Put
// and Call match the member name, then work on shared state: the bytes, a position among them, the
// type and the charset's converter. A round trip is Open, Write under Type 1, then Type 2 and
// Position 0, then ReadText; without the step back to 0 the read would start after the bytes just
// written. A refused request leaves that state unchanged.
constexpr int kTypeBinary = 1;
constexpr int kTypeText = 2;

// A whole number in [low, high], or nullopt.
std::optional<long long> WholeNumber(const Variant& value, long long low, long long high) {
  // The range is tested on the double, before the cast, because casting a value that long long
  // cannot hold is undefined. For Type, 2.0 gives 2, 1.5 fails the floor test and 3 the upper
  // bound.
  std::optional<double> number = value.ToNumber();
  if (!number || !std::isfinite(*number) || *number != std::floor(*number) || *number < low ||
      *number > high) {
    return std::nullopt;
  }
  return static_cast<long long>(*number);
}

class Stream final : public Dispatch {
 public:
  std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) override {
    if (!args.empty()) {
      return std::nullopt;
    }
    if (MemberIs(name, "Type")) {
      return Variant::Number(type_);
    }
    if (MemberIs(name, "Mode")) {
      return Variant::Number(static_cast<double>(mode_));
    }
    if (MemberIs(name, "Charset")) {
      return Variant::String(std::u16string(charsetName_.begin(), charsetName_.end()));
    }
    if (MemberIs(name, "Position") && open_) {
      return Variant::Number(static_cast<double>(position_));
    }
    if (MemberIs(name, "Size") && open_) {
      return Variant::Number(static_cast<double>(Content().size()));
    }
    return std::nullopt;
  }

  bool Put(std::string_view name, const Variant& value) override {
    if (MemberIs(name, "Type")) {
      std::optional<long long> type = WholeNumber(value, kTypeBinary, kTypeText);
      if (type) {
        type_ = static_cast<int>(*type);
      }
      return type.has_value();
    }
    if (MemberIs(name, "Mode")) {
      std::optional<long long> mode = WholeNumber(value, 0, 0x7FFFFFFF);
      if (mode) {
        mode_ = *mode;
      }
      return mode.has_value();
    }
    if (MemberIs(name, "Position")) {
      std::optional<long long> position =
          open_ ? WholeNumber(value, 0, static_cast<long long>(Content().size())) : std::nullopt;
      if (position) {
        position_ = static_cast<std::size_t>(*position);
      }
      return position.has_value();
    }
    if (MemberIs(name, "Charset")) {
      return PutCharset(value);
    }
    return false;
  }

  std::optional<Variant> Call(std::string_view name, std::span<const Variant> args) override {
    if (MemberIs(name, "Open") && args.empty() && !open_) {
      open_ = true;
      Empty();
      position_ = 0;
      return Variant();
    }
    if (MemberIs(name, "Write") && args.size() == 1) {
      return Write(args[0]);
    }
    if (MemberIs(name, "ReadText") && args.empty()) {
      return ReadString();
    }
    if (MemberIs(name, "Close") && args.empty() && open_) {
      open_ = false;
      Empty();
      position_ = 0;
      return Variant();
    }
    return std::nullopt;
  }

  // A page's text goes straight from its bytes to GBK, without its UTF-16 form held whole.
  std::optional<Text> CallText(std::string_view name, std::span<const Variant> args) override {
    if (MemberIs(name, "ReadText") && args.empty()) {
      return ReadText(&DecodeByConverterToGbk);
    }
    return Dispatch::CallText(name, args);
  }

 private:
  // A refused name leaves the charset as it was.
  bool PutCharset(const Variant& value) {
    const std::u16string* name = value.StringValue();
    if (name == nullptr) {
      return false;
    }
    std::string ascii;
    for (char16_t unit : *name) {
      if (unit == 0 || unit > 0x7F) {
        return false;
      }
      ascii.push_back(static_cast<char>(unit));
    }
    std::optional<std::string> converter = StreamConverterFor(ascii);
    if (!converter) {
      return false;
    }
    // Both fields change together, after the lookup has succeeded, so the name Charset reports
    // belongs to the converter ReadText uses.
    converter_ = std::move(*converter);
    charsetName_ = std::move(ascii);
    return true;
  }

  std::string_view Content() const {
    const Bytes& bytes = shared_ != nullptr ? *shared_ : own_;
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  void Empty() {
    shared_.reset();
    own_ = Bytes();
  }

  // Writes at the position, over what lies there and on past the end. The first write into an
  // empty stream keeps the caller's array itself, which nothing changes; a later write makes
  // the content the stream's own.
  std::optional<Variant> Write(const Variant& value) {
    std::shared_ptr<const Bytes> bytes = value.SharedBytes();
    if (!open_ || type_ != kTypeBinary || bytes == nullptr) {
      return std::nullopt;
    }
    const std::size_t size = bytes->size();
    if (Content().empty()) {
      Empty();
      shared_ = std::move(bytes);
    } else {
      if (shared_ != nullptr) {
        own_ = *shared_;
        shared_.reset();
      }
      const std::size_t over = std::min(size, own_.size() - position_);
      std::copy_n(bytes->data(), over, own_.data() + position_);
      own_.Append(bytes->data() + over, size - over);
    }
    position_ += size;
    return Variant();
  }

  std::optional<Variant> ReadString() {
    std::optional<std::u16string> text = ReadText(&DecodeByConverter);
    if (!text) {
      return std::nullopt;
    }
    return Variant::String(std::move(*text));
  }

  // From the position to the end, by `decode`.
  template <typename Decoded>
  std::optional<Decoded> ReadText(std::optional<Decoded> (*decode)(const std::string&,
                                                                   std::string_view)) {
    if (!open_ || type_ != kTypeText) {
      return std::nullopt;
    }
    std::optional<Decoded> text = decode(converter_, Content().substr(position_));
    if (text) {
      position_ = Content().size();
    }
    return text;
  }

  int type_ = kTypeBinary;
  long long mode_ = 0;
  bool open_ = false;
  // The content: the array of the first write, shared with its Variant, or the stream's own.
  std::shared_ptr<const Bytes> shared_;
  Bytes own_;
  std::size_t position_ = 0;
  std::string charsetName_ = "GBK";
  std::string converter_ = std::string(kDefaultStreamConverter);
};

}  // namespace

std::shared_ptr<Dispatch> NewAdodbStream() {
  return std::make_shared<Stream>();
}

}  // namespace zandrel
