// A request's method: the verb that goes out, and which of the verbs a transfer treats apart it is.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace zandrel::net {

// The layers pass on whatever verb their caller names, so any text makes a method; the few that
// change what a transfer does are known by kind. Verbs are told apart as written, letter case
// included, as a server tells them: "head" is some other verb, not HEAD.
class Method {
 public:
  enum class Kind { kGet, kHead, kPost, kPut, kOther };

  // Not explicit: a verb's text is a method wherever one is asked for.
  Method(std::string text) : text_(std::move(text)), kind_(KindOf(text_)) {}
  Method(const char* text) : Method(std::string(text)) {}

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }

 private:
  static Kind KindOf(std::string_view text) {
    return text == "GET"    ? Kind::kGet
           : text == "HEAD" ? Kind::kHead
           : text == "POST" ? Kind::kPost
           : text == "PUT"  ? Kind::kPut
                            : Kind::kOther;
  }

  std::string text_;
  Kind kind_;
};

}  // namespace zandrel::net
