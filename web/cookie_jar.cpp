// The cookie jar: merging a response's cookies into a caller's jar.
#include "web/cookie_jar.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/occurrence_scan.h"
#include "platform/text/split_views.h"
#include "web/text_view_set.h"

namespace zandrel {
namespace {

constexpr std::string_view kItemSeparator = ";";
constexpr std::string_view kJarSeparator = "; ";
constexpr std::string_view kDeletionMark = "=deleted";
constexpr std::string_view kNameEnd = "=";

bool IsDeletionMarker(std::string_view item) {
  return item.ends_with(kDeletionMark);
}

// CookieName of an item cut from a text with every space removed, as a view into the item: the
// name is whole characters before a "=", so there is nothing left to trim.
std::string_view NameOfSpacelessItem(std::string_view item) {
  OccurrenceScan equals(item, kNameEnd, Case::kSensitive);
  const std::size_t at = equals.Next();
  return at == OccurrenceScan::kNone ? item : item.substr(0, at);
}

std::vector<std::string_view> NamesOfSpacelessItems(const std::vector<std::string_view>& items) {
  std::vector<std::string_view> names;
  names.reserve(items.size());
  for (const std::string_view item : items) {
    names.push_back(NameOfSpacelessItem(item));
  }
  return names;
}

// Drops the trailing separator that joining item by item leaves behind.
std::string_view WithoutLastSeparator(std::string_view joined, std::string_view separator) {
  return joined.substr(0, joined.size() - std::min(joined.size(), separator.size()));
}

// `items` joined, each followed by `separator`, in one buffer grown once.
std::string JoinedWithSeparators(const std::vector<std::string_view>& items,
                                 std::string_view separator) {
  std::size_t size = 0;
  for (const std::string_view item : items) {
    size += item.size() + separator.size();
  }
  std::string joined;
  joined.reserve(size);
  for (const std::string_view item : items) {
    joined.append(item);
    joined.append(separator);
  }
  return joined;
}

// DedupeDelimited over views into `text`: no item is copied until the result is written.
Text DedupedText(std::string_view text, std::string_view delimiter) {
  const std::vector<std::string_view> items = SplitViews(text, delimiter);
  TextViewSet seen(items.size());
  const std::vector<bool> isFirst = seen.InsertEach(items);
  std::vector<std::string_view> kept;
  kept.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (isFirst[i]) {
      kept.push_back(items[i]);
    }
  }
  return Text(std::string(WithoutLastSeparator(JoinedWithSeparators(kept, delimiter), delimiter)));
}

}  // namespace

Text MergeCookies(Text& jar, Text& fresh) {
  jar = RemoveAllSpaces(jar);
  fresh = RemoveAllSpaces(fresh);
  // Views into `jar` and `fresh`, which stay as they are until the new jar is written.
  const std::vector<std::string_view> oldItems = SplitViews(jar.view(), kItemSeparator);
  std::vector<std::string_view> merged = SplitViews(fresh.view(), kItemSeparator);

  // The names of everything in `merged` so far: an old item is shadowed by a fresh item of its
  // name and by an earlier old item of its name alike, and a set keeps a big jar linear.
  TextViewSet namesMerged(merged.size() + oldItems.size());
  namesMerged.InsertEach(NamesOfSpacelessItems(merged));
  const std::vector<bool> oldNameIsNew = namesMerged.InsertEach(NamesOfSpacelessItems(oldItems));
  for (std::size_t i = 0; i < oldItems.size(); ++i) {
    if (oldNameIsNew[i]) {
      merged.push_back(oldItems[i]);
    }
  }
  std::erase_if(merged, IsDeletionMarker);

  // Exact repeats are found in the written form, cut again at its separators.
  const std::string joined = JoinedWithSeparators(merged, kJarSeparator);
  jar = DedupedText(WithoutLastSeparator(joined, kJarSeparator), kJarSeparator);
  return jar;
}

Text CookieName(const Text& item) {
  const int equals = Find(item, "=");
  return Trim(equals > 0 ? Left(item, equals - 1) : item);
}

bool CookieNameInList(const TextArray& items, const Text& name) {
  for (const Text& item : items) {
    if (CookieName(item) == name) {
      return true;
    }
  }
  return false;
}

Text DedupeDelimited(const Text& text, const Text& delimiter) {
  return DedupedText(text.view(), delimiter.view());
}

int IndexOfText(const TextArray& list, const Text& sought) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == sought) {
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

}  // namespace zandrel
