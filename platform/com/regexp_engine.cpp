// The PCRE2 side of the RegExp class: compiled once per pattern, matched with limits, offsets
// kept only.
#include "platform/com/regexp_engine.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "platform/com/regexp_pattern.h"
#include "platform/text/free_with.h"

namespace zandrel {
namespace {

// Limits that keep any pattern over any subject finite. The match limit counts PCRE2's
// backtracking steps in one search; a page-sized subject with a sound pattern stays far below.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;
// Offsets are kept as 32-bit values, and all of them together in at most 64 MiB.
constexpr std::size_t kMaxSubjectUnits = std::size_t{1} << 30;
constexpr std::size_t kMaxOffsets = std::size_t{1} << 24;
// Patterns kept compiled per thread; past this the one compiled longest ago goes.
constexpr std::size_t kCachedPatterns = 8;

const PCRE2_UCHAR* Units(std::u16string_view text) {
  return reinterpret_cast<const PCRE2_UCHAR*>(text.data());
}

}  // namespace

struct CompiledRegExp::Pcre {
  std::unique_ptr<pcre2_code, FreeWith<pcre2_code_free>> code;
  std::unique_ptr<pcre2_match_context, FreeWith<pcre2_match_context_free>> context;
  // Null until a search needs it.
  std::unique_ptr<pcre2_jit_stack, FreeWith<pcre2_jit_stack_free>> jitStack;

  // One search from `start`. Mapping and unmapping a large JIT stack costs more than most
  // searches on a page, so it is made only for a search that outgrows PCRE2's own stack, and
  // that search runs again on it: the result is the one the large stack gives from the start.
  int Search(std::u16string_view subject, std::size_t start, pcre2_match_data* data) {
    int rc = pcre2_match(code.get(), Units(subject), subject.size(), start, 0, data, context.get());
    if (rc != PCRE2_ERROR_JIT_STACKLIMIT || jitStack) {
      return rc;
    }
    jitStack.reset(pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr));
    if (!jitStack) {
      return rc;
    }
    pcre2_jit_stack_assign(context.get(), nullptr, jitStack.get());
    return pcre2_match(code.get(), Units(subject), subject.size(), start, 0, data, context.get());
  }
};

CompiledRegExp::CompiledRegExp(std::unique_ptr<Pcre> pcre, std::uint32_t captures)
    : pcre_(std::move(pcre)), captures_(captures) {}

CompiledRegExp::~CompiledRegExp() = default;

std::unique_ptr<CompiledRegExp> CompiledRegExp::Compile(std::u16string_view pattern,
                                                        RegExpFlags flags) {
  std::optional<PcrePattern> translated =
      TranslatePattern(pattern, flags.multiline ? LineAnchors::kEachLine : LineAnchors::kSubject);
  if (!translated) {
    return nullptr;
  }
  std::unique_ptr<pcre2_compile_context, FreeWith<pcre2_compile_context_free>> compileContext(
      pcre2_compile_context_create(nullptr));
  if (!compileContext) {
    return nullptr;
  }
  pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_LF);
  // The translation already spells out the anchors, the dot and the classes; these options keep
  // PCRE2's own defaults from coming back in the few places it still decides.
  std::uint32_t options = PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY |
                          PCRE2_NEVER_BACKSLASH_C | PCRE2_NEVER_UCP | PCRE2_NEVER_UTF;
  if (flags.ignoreCase) {
    options |= PCRE2_CASELESS;
  }
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  auto pcre = std::make_unique<Pcre>();
  pcre->code.reset(pcre2_compile(Units(translated->text), translated->text.size(), options, &error,
                                 &errorOffset, compileContext.get()));
  if (!pcre->code) {
    return nullptr;
  }
  pcre->context.reset(pcre2_match_context_create(nullptr));
  if (!pcre->context) {
    return nullptr;
  }
  pcre2_set_match_limit(pcre->context.get(), kMatchLimit);
  pcre2_set_depth_limit(pcre->context.get(), kDepthLimit);
  pcre2_set_heap_limit(pcre->context.get(), kHeapLimitKiB);
  // Without JIT (not built in, or no executable memory) the interpreter runs under the same
  // limits. A JIT search starts on PCRE2's own small stack; see Search for the larger one.
  pcre2_jit_compile(pcre->code.get(), PCRE2_JIT_COMPLETE);
  std::uint32_t captures = 0;
  pcre2_pattern_info(pcre->code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  return std::unique_ptr<CompiledRegExp>(new CompiledRegExp(std::move(pcre), captures));
}

std::shared_ptr<const CompiledRegExp> CompiledRegExp::Cached(std::u16string_view pattern,
                                                             RegExpFlags flags) {
  struct Entry {
    std::u16string pattern;
    RegExpFlags flags;
    std::shared_ptr<const CompiledRegExp> compiled;
  };
  // Per thread, as the COM objects that use it are: a compiled pattern's JIT stack is its own.
  thread_local std::vector<Entry> cache;
  for (const Entry& entry : cache) {
    if (entry.pattern == pattern && entry.flags.ignoreCase == flags.ignoreCase &&
        entry.flags.multiline == flags.multiline) {
      return entry.compiled;
    }
  }
  std::shared_ptr<const CompiledRegExp> compiled = Compile(pattern, flags);
  if (compiled != nullptr) {
    if (cache.size() == kCachedPatterns) {
      cache.erase(cache.begin());
    }
    cache.push_back({std::u16string(pattern), flags, compiled});
  }
  return compiled;
}

std::optional<MatchList> CompiledRegExp::Match(std::u16string_view subject,
                                               MatchScope scope) const {
  if (subject.size() > kMaxSubjectUnits) {
    return std::nullopt;
  }
  std::unique_ptr<pcre2_match_data, FreeWith<pcre2_match_data_free>> data(
      pcre2_match_data_create_from_pattern(pcre_->code.get(), nullptr));
  if (!data) {
    return std::nullopt;
  }
  MatchList list;
  list.groups = captures_ + 1;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::size_t start = 0;
  while (start <= subject.size()) {
    int rc = pcre_->Search(subject, start, data.get());
    if (rc == PCRE2_ERROR_NOMATCH) {
      break;
    }
    if (rc < 0 || list.offsets.size() + 2 * list.groups > kMaxOffsets) {
      return std::nullopt;
    }
    for (std::uint32_t g = 0; g < list.groups; ++g) {
      bool unset = static_cast<int>(g) >= rc || ovector[2 * g] == PCRE2_UNSET;
      list.offsets.push_back(unset ? MatchList::kUnset
                                   : static_cast<std::uint32_t>(ovector[2 * g]));
      list.offsets.push_back(unset ? MatchList::kUnset
                                   : static_cast<std::uint32_t>(ovector[2 * g + 1]));
    }
    if (scope == MatchScope::kFirst) {
      break;
    }
    start = ovector[1] == ovector[0] ? ovector[1] + 1 : ovector[1];
  }
  return list;
}

}  // namespace zandrel
