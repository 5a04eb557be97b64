// A set of byte strings: open addressing with linear probing, at most half full.
#include "web/text_view_set.h"

#include <bit>
#include <functional>
#include <utility>

#include "platform/text/fatal.h"

namespace zandrel {
namespace {

constexpr std::uint64_t kIndexMask = 0xFFFFFFFFu;

// How many texts ahead InsertEach asks for slots: enough to cover a trip to memory.
constexpr std::size_t kPrefetchDistance = 8;

std::uint64_t HashOf(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

}  // namespace

TextViewSet::TextViewSet(std::size_t expected) : slots_(std::bit_ceil(2 * expected + 2)) {
  elements_.reserve(expected);
}

std::vector<bool> TextViewSet::InsertEach(std::span<const std::string_view> texts) {
  std::vector<std::uint64_t> hashes(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    hashes[i] = HashOf(texts[i]);
  }
  std::vector<bool> inserted(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i + kPrefetchDistance < texts.size()) {
      PrefetchSlot(hashes[i + kPrefetchDistance]);
    }
    inserted[i] = InsertHashed(texts[i], hashes[i]);
  }
  return inserted;
}

void TextViewSet::PrefetchSlot(std::uint64_t hash) const {
  // Only a hint: a slot asked for before the table grows is merely not needed.
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

bool TextViewSet::InsertHashed(std::string_view text, std::uint64_t hash) {
  const std::uint64_t high = hash & ~kIndexMask;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
    if ((slots_[i] & ~kIndexMask) == high && elements_[(slots_[i] & kIndexMask) - 1] == text) {
      return false;
    }
  }
  if (elements_.size() >= kIndexMask - 1) {
    FatalError("too many distinct texts for one set");
  }
  if (2 * (elements_.size() + 1) > slots_.size()) {
    Grow();
  }
  elements_.push_back(text);
  Place(hash, high | elements_.size());
  return true;
}

void TextViewSet::Grow() {
  const std::vector<std::uint64_t> old =
      std::exchange(slots_, std::vector<std::uint64_t>(2 * slots_.size()));
  for (const std::uint64_t slot : old) {
    if (slot != 0) {
      Place(HashOf(elements_[(slot & kIndexMask) - 1]), slot);
    }
  }
}

void TextViewSet::Place(std::uint64_t hash, std::uint64_t slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) {
    i = (i + 1) & mask;
  }
  slots_[i] = slot;
}

}  // namespace zandrel
