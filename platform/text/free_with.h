// FreeWith: the std::unique_ptr deleter that hands a C library's object back to its free function.
#pragma once

namespace zandrel {

// std::unique_ptr<pcre2_code, FreeWith<pcre2_code_free>>: one deleter type for every library.
// `Free` is a function, not a lambda: a lambda written in a header is a new type in each file
// that includes it, so the owner types would differ from one file to the next.
template <auto Free>
struct FreeWith {
  template <typename Object>
  void operator()(Object* object) const {
    Free(object);
  }
};

}  // namespace zandrel
