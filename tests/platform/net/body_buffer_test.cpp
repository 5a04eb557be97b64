// The body buffer at its two limits: the total it may ever take and what it holds unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/body_buffer.h"

namespace zandrel::net {
namespace {

// Appends to and takes from a BodyBuffer in turn on one thread, with a small total limit in the
// first test and a small limit on unread bytes in the second. TakeAll sizes its string by Held and
// cuts it to what Take returns.
std::string TakeAll(BodyBuffer& buffer) {
  std::string out(buffer.Held(), '\0');
  out.resize(buffer.Take(out.data(), out.size()));
  return out;
}

TEST(BodyBufferTest, TakesUpToItsTotalLimitThenRefuses) {
  struct Case {
    const char* name;
    std::vector<std::string> appends;
    std::vector<bool> accepted;
    std::string kept;
    bool tooLarge;
  };
  const Case cases[] = {
      {"nothing", {}, {}, "", false},
      {"below the limit", {"abc", "de"}, {true, true}, "abcde", false},
      {"exactly the limit", {"abcd", "efgh"}, {true, true}, "abcdefgh", false},
      {"an empty append at the limit", {"abcdefgh", ""}, {true, true}, "abcdefgh", false},
      {"one byte past", {"abcdefgh", "i"}, {true, false}, "abcdefgh", true},
      {"past the limit within one append", {"abc", "defghij"}, {true, false}, "abcdefgh", true},
      {"nothing more once refused",
       {"abcdefghi", "", "j"},
       {false, false, false},
       "abcdefgh",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 8 bytes in all, 64 unread, so the total alone can refuse here. "abc" and "defghij" make 10:
    // the second append is refused, yet its first 5 bytes are kept.
    BodyBuffer buffer(8, 64);
    std::string read;
    for (std::size_t i = 0; i < c.appends.size(); ++i) {
      EXPECT_EQ(buffer.Append(c.appends[i]), c.accepted[i]) << "append " << i;
      // Emptied after each append, which shows that bytes already read still count toward the
      // total.
      read += TakeAll(buffer);
    }
    EXPECT_EQ(read, c.kept);
    EXPECT_EQ(buffer.Total(), c.kept.size());
    EXPECT_EQ(buffer.TooLarge(), c.tooLarge);
  }
}

TEST(BodyBufferTest, HoldsUntilReadAndGivesTheBytesInOrder) {
  BodyBuffer buffer(1 << 20, 4);
  std::string sent;
  std::string read;
  char piece[3];
  for (char c = 'a'; c <= 'z'; ++c) {
    while (buffer.Full()) {
      std::size_t got = buffer.Take(piece, sizeof piece);
      ASSERT_GT(got, 0u);
      read.append(piece, got);
    }
    std::string bytes(2, c);
    ASSERT_TRUE(buffer.Append(bytes));
    sent += bytes;
    // Fewer than 4 bytes were held before the append, which goes in whole, so 4 + 2 is never
    // reached.
    EXPECT_LT(buffer.Held(), 4u + bytes.size());
  }
  read += TakeAll(buffer);
  EXPECT_EQ(read, sent);
  EXPECT_EQ(buffer.Held(), 0u);
  EXPECT_EQ(buffer.Take(piece, sizeof piece), 0u);
}

}  // namespace
}  // namespace zandrel::net
