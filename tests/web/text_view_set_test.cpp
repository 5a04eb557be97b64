// The set behind first-occurrence filtering: membership by bytes, also past its expected size.
#include "web/text_view_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zandrel {
namespace {

TEST(TextViewSet, KnowsEveryTextOnceAlsoAfterGrowing) {
  std::vector<std::string> texts = {"", "a", "A", std::string("a\0b", 3), std::string("a\0", 2)};
  for (int i = 0; i < 1000; ++i) {
    texts.push_back("cookie" + std::to_string(i));
  }
  TextViewSet set(1);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(set.Insert(text));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(set.Insert(text));
  }
}

}  // namespace
}  // namespace zandrel
