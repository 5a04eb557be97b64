// Page markup for the benchmarks, built once before the server starts.
#include "bench/support/pages.h"

namespace zandrel::bench {

// Builds the page by appending whole list items until it holds at least `size` bytes, so it
// overshoots by part of an item and the closing tags.
std::string PlaylistPage(std::size_t size, Declared declared, std::string_view middle) {
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n";
  if (declared == Declared::kUtf8) {
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
  }
  page += "<title>歌单</title>\n</head>\n<body>\n<ul class=\"songs\">\n";
  // The spare 256 bytes cover the last item and the closing tags, so appending need not
  // reallocate.
  page.reserve(size + middle.size() + 256);
  bool placed = middle.empty();
  for (unsigned id = 1; page.size() < size; ++id) {
    // `middle` goes between two items, never inside one, and counts towards `size`.
    if (!placed && page.size() >= size / 2) {
      page += middle;
      placed = true;
    }
    page += "<li class=\"song\"><a href=\"/song?id=" + std::to_string(id) +
            "\" title=\"夜空中最亮的星\">夜空中最亮的星</a><span "
            "class=\"s-fc3\">逃跑计划</span></li>\n";
  }
  page += "</ul>\n</body>\n</html>\n";
  return page;
}

}  // namespace zandrel::bench
