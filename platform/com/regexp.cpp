// The class "VBScript.RegExp" and the match collection, match and submatches it gives back.
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/regexp_engine.h"
#include "platform/com/regexp_replace.h"

namespace zandrel {
namespace {

// What one Execute found, shared by the collection and every match taken from it.
struct Run {
  // An owned copy, because every offset in `list` indexes this text and a match object may be read
  // long after the caller's argument is gone.
  std::u16string subject;
  MatchList list;
};

// A string argument; an empty value reads as the empty string, as a script engine coerces it.
std::optional<std::u16string_view> StringArgument(const Variant& value) {
  // The view points into `value`, so it may be used only while that argument lives; whatever must
  // last longer has to copy it.
  if (const std::u16string* s = value.StringValue()) {
    return *s;
  }
  if (value.IsEmpty()) {
    return std::u16string_view();
  }
  return std::nullopt;
}

// The one argument of an "Item": a whole number from 0 up to (not including) `count`.
std::optional<std::size_t> ItemIndex(std::span<const Variant> args, std::size_t count) {
  if (args.size() != 1) {
    return std::nullopt;
  }
  std::optional<double> number = args[0].ToNumber();
  // The range is checked on the double, before the cast, because converting an out-of-range double
  // to an integer is undefined. NaN would pass both comparisons, so isfinite has to catch it. A
  // fraction is cut off: 1.9 with a count of 2 gives index 1.
  if (!number || !std::isfinite(*number) || *number < 0 || *number >= static_cast<double>(count)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*number);
}

// The collections and matches are read-only, and a member may be read either way.
class ReadOnlyObject : public Dispatch {
 public:
  bool Put(std::string_view /*name*/, const Variant& /*value*/) override { return false; }
  std::optional<Variant> Call(std::string_view name, std::span<const Variant> args) override {
    return Get(name, args);
  }
};

// The captured groups of one match. It shares ownership of the run, so it stays readable after the
// match and collection it came from are released.
class SubMatches final : public ReadOnlyObject {
 public:
  SubMatches(std::shared_ptr<const Run> run, std::size_t match)
      : run_(std::move(run)), match_(match) {}

  std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) override {
    // `groups` includes the whole match as group 0, so it is at least 1 and this cannot wrap. A
    // pattern without captures gives 0, and every Item is then refused.
    std::size_t count = run_->list.groups - 1;
    if (MemberIs(name, "Count") && args.empty()) {
      return Variant::Number(static_cast<double>(count));
    }
    if (MemberIs(name, "Item")) {
      std::optional<std::size_t> index = ItemIndex(args, count);
      if (!index) {
        return std::nullopt;
      }
      auto group = static_cast<std::uint32_t>(*index + 1);
      std::uint32_t start = run_->list.Start(match_, group);
      // In (a)|(b) run over "b", group 1 took no part and reads as an empty Variant, whereas a
      // group that matched nothing gives an empty string. The test must come before substr, which
      // would throw on kUnset as a position.
      if (start == MatchList::kUnset) {
        return Variant();
      }
      return Variant::String(run_->subject.substr(start, run_->list.End(match_, group) - start));
    }
    return std::nullopt;
  }

 private:
  std::shared_ptr<const Run> run_;
  std::size_t match_;
};

class Match final : public ReadOnlyObject {
 public:
  Match(std::shared_ptr<const Run> run, std::size_t match) : run_(std::move(run)), match_(match) {}

  std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) override {
    if (!args.empty()) {
      return std::nullopt;
    }
    // Offsets count UTF-16 code units from zero: "ab" found in "xxab" has start 2 and length 2.
    // `match_` is not checked here; MatchCollection checked it when it made this object.
    std::uint32_t start = run_->list.Start(match_, 0);
    std::uint32_t length = run_->list.End(match_, 0) - start;
    if (MemberIs(name, "Value")) {
      return Variant::String(run_->subject.substr(start, length));
    }
    if (MemberIs(name, "FirstIndex")) {
      return Variant::Number(start);
    }
    if (MemberIs(name, "Length")) {
      return Variant::Number(length);
    }
    if (MemberIs(name, "SubMatches")) {
      return Variant::Object(std::make_shared<SubMatches>(run_, match_));
    }
    return std::nullopt;
  }

 private:
  std::shared_ptr<const Run> run_;
  std::size_t match_;
};

// The result of one Execute. Changing the RegExp or running it again does not alter it, since each
// search makes a new Run.
class MatchCollection final : public ReadOnlyObject {
 public:
  explicit MatchCollection(std::shared_ptr<const Run> run) : run_(std::move(run)) {}

  std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) override {
    if (MemberIs(name, "Count") && args.empty()) {
      return Variant::Number(static_cast<double>(run_->list.Count()));
    }
    if (MemberIs(name, "Item")) {
      std::optional<std::size_t> index = ItemIndex(args, run_->list.Count());
      if (!index) {
        return std::nullopt;
      }
      return Variant::Object(std::make_shared<Match>(run_, *index));
    }
    return std::nullopt;
  }

 private:
  std::shared_ptr<const Run> run_;
};

// Holds only the settings. Nothing is compiled when they change, so Put accepts a malformed
// Pattern and the failure shows at Execute or Replace.
class RegExp final : public Dispatch {
 public:
  std::optional<Variant> Get(std::string_view name, std::span<const Variant> args) override {
    if (!args.empty()) {
      return std::nullopt;
    }
    if (bool* flag = Flag(name)) {
      return Variant::Boolean(*flag);
    }
    if (MemberIs(name, "Pattern")) {
      return Variant::String(pattern_);
    }
    return std::nullopt;
  }

  bool Put(std::string_view name, const Variant& value) override {
    if (bool* flag = Flag(name)) {
      // Converted before anything is written, so a refused value leaves the flag as it was.
      std::optional<bool> given = value.ToBoolean();
      if (given) {
        *flag = *given;
      }
      return given.has_value();
    }
    if (MemberIs(name, "Pattern")) {
      std::optional<std::u16string_view> given = StringArgument(value);
      if (given) {
        pattern_ = *given;
      }
      return given.has_value();
    }
    return false;
  }

  std::optional<Variant> Call(std::string_view name, std::span<const Variant> args) override {
    if (MemberIs(name, "Execute") && args.size() == 1) {
      return Execute(args[0]);
    }
    if (MemberIs(name, "Replace") && args.size() == 2) {
      return Replace(args[0], args[1]);
    }
    return std::nullopt;
  }

 private:
  // Returns the field itself so that Get and Put share one name lookup; null means the name is no
  // flag, and the callers go on to Pattern.
  bool* Flag(std::string_view name) {
    if (MemberIs(name, "IgnoreCase")) {
      return &ignoreCase_;
    }
    if (MemberIs(name, "Multiline")) {
      return &multiline_;
    }
    if (MemberIs(name, "Global")) {
      return &global_;
    }
    return nullptr;
  }

  // Null means the pattern was rejected or a matching limit ran out. Finding nothing is a success:
  // a Run with an empty list, which Execute turns into a collection whose Count is 0.
  std::shared_ptr<Run> Search(std::u16string_view subject) const {
    std::shared_ptr<const CompiledRegExp> compiled =
        CompiledRegExp::Cached(pattern_, {.ignoreCase = ignoreCase_, .multiline = multiline_});
    if (!compiled) {
      return nullptr;
    }
    // Global only decides how many matches are collected and is not part of the cache key, so
    // switching it reuses the compiled pattern.
    std::optional<MatchList> list =
        compiled->Match(subject, global_ ? MatchScope::kAll : MatchScope::kFirst);
    if (!list) {
      return nullptr;
    }
    return std::make_shared<Run>(Run{std::u16string(subject), std::move(*list)});
  }

  std::optional<Variant> Execute(const Variant& subjectArgument) const {
    std::optional<std::u16string_view> subject = StringArgument(subjectArgument);
    if (!subject) {
      return std::nullopt;
    }
    std::shared_ptr<Run> run = Search(*subject);
    if (!run) {
      return std::nullopt;
    }
    return Variant::Object(std::make_shared<MatchCollection>(std::move(run)));
  }

  std::optional<Variant> Replace(const Variant& subjectArgument,
                                 const Variant& replacementArgument) const {
    std::optional<std::u16string_view> subject = StringArgument(subjectArgument);
    std::optional<std::u16string_view> replacement = StringArgument(replacementArgument);
    if (!subject || !replacement) {
      return std::nullopt;
    }
    std::shared_ptr<Run> run = Search(*subject);
    if (!run) {
      return std::nullopt;
    }
    // Takes the run's own copy of the subject, the text its offsets refer to. Unless Global is
    // set, the list holds at most the first match.
    std::optional<std::u16string> result = ReplaceMatches(run->subject, run->list, *replacement);
    if (!result) {
      return std::nullopt;
    }
    return Variant::String(std::move(*result));
  }

  bool ignoreCase_ = false;
  bool multiline_ = false;
  bool global_ = false;
  // Left empty, the pattern still compiles and matches at offset 0 with length 0.
  std::u16string pattern_;
};

}  // namespace

std::shared_ptr<Dispatch> NewRegExp() {
  return std::make_shared<RegExp>();
}

}  // namespace zandrel
