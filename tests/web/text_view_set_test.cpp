// The set behind first-occurrence filtering: membership by bytes, also past its expected size.
#include "web/text_view_set.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {
namespace {

// One text on its own: whether it was new.
bool InsertOne(TextViewSet& set, std::string_view text) {
  return set.InsertEach(std::span(&text, 1))[0];
}

TEST(TextViewSet, KnowsEveryTextOnceAlsoAfterGrowing) {
  std::vector<std::string> texts = {"", "a", "A", std::string("a\0b", 3), std::string("a\0", 2)};
  for (int i = 0; i < 1000; ++i) {
    texts.push_back("cookie" + std::to_string(i));
  }
  TextViewSet set(1);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(InsertOne(set, text));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(InsertOne(set, text));
  }
}

// A batch must answer exactly as the texts inserted one at a time would, repeats inside one batch
// included, also when the table grows in the middle of a batch.
TEST(TextViewSet, InsertEachAnswersAsOneAtATime) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) {
    texts.push_back("n" + std::to_string(i % 7 == 0 ? i / 7 : i));
  }
  texts.insert(texts.end(), {"", "", "x", "X", "x"});
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  const std::size_t half = views.size() / 2;
  TextViewSet one(1);
  TextViewSet batched(1);
  std::vector<bool> batchedAnswers = batched.InsertEach(std::span(views).first(half));
  const std::vector<bool> rest = batched.InsertEach(std::span(views).subspan(half));
  batchedAnswers.insert(batchedAnswers.end(), rest.begin(), rest.end());
  ASSERT_EQ(batchedAnswers.size(), views.size());
  for (std::size_t i = 0; i < views.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(batchedAnswers[i], InsertOne(one, views[i]));
  }
}

}  // namespace
}  // namespace zandrel
