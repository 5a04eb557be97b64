// The cookie jar: merging a response's cookies into a caller's jar.
#include "web/cookie_jar.h"

#include <cstddef>
#include <string_view>

#include "web/text_view_set.h"

namespace zandrel {
namespace {

const Text kItemSeparator = ";";
const Text kJarSeparator = "; ";
const Text kDeletionMark = "=deleted";

bool IsDeletionMarker(const Text& item) {
  return Length(item) >= Length(kDeletionMark) &&
         Right(item, Length(kDeletionMark)) == kDeletionMark;
}

// CookieName of an item cut from a text with every space removed, as a view into the item: the
// name is whole characters before a "=", so there is nothing left to trim.
std::string_view NameOfSpacelessItem(const Text& item) {
  const int equals = Find(item, "=");
  return equals > 0 ? item.view().substr(0, static_cast<std::size_t>(equals - 1)) : item.view();
}

// Drops the trailing separator that joining item by item leaves behind.
Text WithoutLastSeparator(const Text& joined, const Text& separator) {
  return Left(joined, Length(joined) - Length(separator));
}

}  // namespace

Text MergeCookies(Text& jar, Text& fresh) {
  jar = RemoveAllSpaces(jar);
  fresh = RemoveAllSpaces(fresh);
  const TextArray oldItems = Split(jar, kItemSeparator);
  TextArray merged = Split(fresh, kItemSeparator);

  // The names of everything in `merged` so far: an old item is shadowed by a fresh item of its
  // name and by an earlier old item of its name alike, and a set keeps a big jar linear. The
  // set views names inside the items, so `merged` must never move them: it is reserved in full.
  merged.reserve(merged.size() + oldItems.size());
  TextViewSet namesMerged(merged.capacity());
  for (const Text& item : merged) {
    namesMerged.Insert(NameOfSpacelessItem(item));
  }
  for (const Text& item : oldItems) {
    if (namesMerged.Insert(NameOfSpacelessItem(item))) {
      merged.push_back(item);
    }
  }

  Text joined;
  for (const Text& item : merged) {
    if (!IsDeletionMarker(item)) {
      joined += item;
      joined += kJarSeparator;
    }
  }
  // Exact repeats are found in the written form, cut again at its separators.
  jar = DedupeDelimited(WithoutLastSeparator(joined, kJarSeparator), kJarSeparator);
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
  const TextArray items = Split(text, delimiter);
  TextViewSet seen(items.size());
  Text result;
  for (const Text& item : items) {
    if (seen.Insert(item.view())) {
      result += item;
      result += delimiter;
    }
  }
  return WithoutLastSeparator(result, delimiter);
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
