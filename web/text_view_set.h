// A set of byte strings for keeping first occurrences in one pass over a long list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zandrel {

// Open addressing over views: the bytes stay where they are, so whatever the views point into
// must outlive the set and not move. Kept over std::unordered_set<std::string_view>: its node
// per text and bucket chains made merging 100,000 cookies into a jar of as many take about 1.4
// times as long, too near the merge's 100 ms goal; one flat table, probed once per text with
// its slots fetched ahead, keeps well within it.
class TextViewSet {
 public:
  // Room for `expected` elements without growing.
  explicit TextViewSet(std::size_t expected);

  // Inserts the texts one after another; element i is true when texts[i] was not in the set yet
  // (it is now). In a big set the time goes into waiting for slots from memory, so the slots of
  // the next few texts are fetched while one is being inserted.
  std::vector<bool> InsertEach(std::span<const std::string_view> texts);

 private:
  bool InsertHashed(std::string_view text, std::uint64_t hash);
  void PrefetchSlot(std::uint64_t hash) const;
  void Grow();
  void Place(std::uint64_t hash, std::uint64_t slot);

  // Each slot packs 32 bits of the hash with 1 + the element's index, 0 marking a free slot: a
  // small table keeps the probes of a big jar in the cache.
  std::vector<std::uint64_t> slots_;
  std::vector<std::string_view> elements_;
};

}  // namespace zandrel
