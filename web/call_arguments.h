// How HttpFetch and InetRequest take their arguments: omitted inputs and outputs, the proxy and
// the verb.
#pragma once

#include "platform/text/text.h"

namespace zandrel {

// An input the caller may omit (null): an omitted one reads as the empty text.
inline const Text& In(const Text* given) {
  static const Text kEmpty;
  return given != nullptr ? *given : kEmpty;
}

// The variable an output or in/out argument is written to: the caller's when given, otherwise
// the call's own `local`, whose value is lost when the call ends.
template <typename Value>
Value& OutOr(Value* given, Value& local) {
  return given != nullptr ? *given : local;
}

// The proxy list for a non-empty `proxy`: the proxy serves every scheme for a secure request,
// and only the http scheme otherwise.
inline Text ProxyList(const Text& proxy, bool secure) {
  return secure ? proxy : Text("http=") + proxy;
}

// The request verbs, each numbered as the operations' `method` argument names it.
enum class Verb { kGet = 0, kPost = 1, kHead = 2, kPut = 3 };

// The verb that `method` names among GET up to `last`; any other number names GET.
inline Verb VerbOf(int method, Verb last) {
  if (method < 0 || method > static_cast<int>(last)) {
    return Verb::kGet;
  }
  return static_cast<Verb>(method);
}

inline const char* VerbName(Verb verb) {
  switch (verb) {
    case Verb::kGet:
      return "GET";
    case Verb::kPost:
      return "POST";
    case Verb::kHead:
      return "HEAD";
    case Verb::kPut:
      return "PUT";
  }
  return "GET";
}

}  // namespace zandrel
