// Finding a sought text only where a character begins, counting characters from the scan start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace zandrel {

// Which offsets of a text begin a character, counted from a chosen start, found by walking
// forward only: each byte is looked at once however many offsets are asked about.
class BoundaryWalk {
 public:
  void StartAt(std::string_view text, std::size_t from);

  // The first character boundary at or after `offset` (offset itself or the byte after it).
  // Offsets asked about must not decrease between two starts.
  std::size_t Reach(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The occurrences of a non-empty sought text that begin at character boundaries, in increasing
// order, overlapping ones included. Linear in text plus sought: a string-matching automaton
// (its state carried from one occurrence to the next) with a fast skip over text that cannot
// begin a match, and a boundary walk that only moves forward.
class OccurrenceScan {
 public:
  static constexpr std::size_t kNone = std::string_view::npos;

  // Both views must outlive the scan; `sought` must not be empty.
  OccurrenceScan(std::string_view text, std::string_view sought, Case letterCase);

  // Begins (again) at `from`, which counts as a character boundary. `from` must not decrease.
  void StartAt(std::size_t from);

  // The offset of the next occurrence, kNone when there is none.
  std::size_t Next();

 private:
  std::size_t NextAnywhere();
  std::size_t SkipToPossibleStart(std::size_t from);
  std::size_t NextFirstByte(std::size_t from, unsigned char byte, std::size_t& cacheFrom,
                            std::size_t& cacheAt) const;
  unsigned char Normalised(std::size_t at) const;

  std::string_view text_;
  std::string sought_;  // letters folded when letter case is ignored
  Case letterCase_;
  std::vector<std::size_t> border_;  // border_[k]: longest proper border of sought_[0..k]
  std::size_t next_ = 0;             // the next text byte the automaton reads
  std::size_t matched_ = 0;          // how many bytes of sought_ end at next_
  BoundaryWalk boundaries_;
  // Where the first sought byte, in either letter case, next stands (searched from ...From).
  std::size_t lowerFrom_ = kNone, lowerAt_ = kNone, upperFrom_ = kNone, upperAt_ = kNone;
};

}  // namespace zandrel
