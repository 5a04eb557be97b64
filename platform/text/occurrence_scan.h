// Finding a sought text only where a character begins, counting characters from the scan start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace zandrel {

// The occurrences of a non-empty sought text that begin at character boundaries, in increasing
// order, overlapping ones included. Linear in text plus sought however either repeats itself.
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
  bool BeginsCharacter(std::size_t at);

  // With letter case ignored, text and sought are searched with their letters folded, so that
  // one exact search serves both cases; the copy is no larger than the result Replace builds.
  std::string foldedText_;
  std::string_view text_;
  std::string sought_;
  std::vector<std::size_t> border_;  // border_[k]: longest proper border of sought_[0..k]
  std::size_t next_ = 0;             // the next text byte the automaton reads
  std::size_t matched_ = 0;          // how many bytes of sought_ end at next_
  std::size_t boundary_ = 0;         // a character boundary at or before every offset asked about
};

}  // namespace zandrel
