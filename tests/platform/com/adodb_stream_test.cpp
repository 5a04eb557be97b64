// "Adodb.Stream" driven late-bound: bytes in, text out by the charset a page names.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com.h"
#include "tests/platform/com/bytes_variant.h"

namespace zandrel {
namespace {

// These tests push bytes into a late-bound stream object and check what comes back as text. The
// usual path is Type 1, Open, Write, Position back to 0, Type 2, a Charset, then ReadText; the
// tests vary one step of it or make a call out of turn. The fixture creates the stream after
// CoInitialize, on which object creation depends, and releases it before CoUninitialize ends that
// initialisation. State such as type, charset and position lives in the stream itself, so the
// order of the calls within a test matters.
class AdodbStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(stream.CreateObject("Adodb.Stream"));
  }
  void TearDown() override {
    stream.Release();
    CoUninitialize();
  }

  // The calls a page's re-decoding makes, in their order, on a new stream; the Charset put's
  // outcome is returned.
  bool WriteThenRead(const std::string& bytes, const std::u16string& charset,
                     std::u16string& text) {
    // Replaces the stream that SetUp made, so no charset carries over from the table row before.
    // The rows with a refused name rely on this, since they expect the charset a new stream starts
    // with.
    stream.CreateObject("Adodb.Stream");
    stream.PutProperty("Type", Variant::Number(1));
    stream.PutProperty("Mode", Variant::Number(3));
    stream.CallMethod("Open");
    stream.CallMethod("Write", {BytesVariant(Bytes(bytes.data(), bytes.size()))});
    // Write leaves the position after the last byte and ReadText starts at the position, so
    // without this step the text would come back empty.
    stream.PutProperty("Position", Variant::Number(0));
    // While Type is 1 ReadText gives no string at all, so the switch to 2 has to come before the
    // read.
    stream.PutProperty("Type", Variant::Number(2));
    bool accepted = stream.PutProperty("Charset", Variant::String(charset));
    Variant read = stream.CallMethod("ReadText");
    // The marker keeps a missing string apart from an empty one, which the "empty content" row
    // expects as a proper result.
    text = read.StringValue() != nullptr ? *read.StringValue() : u"<no string>";
    stream.CallMethod("Close");
    return accepted;
  }

  ComObject stream;
};

TEST_F(AdodbStreamTest, DecodesByTheNamedCharset) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string charset;
    bool accepted;
    std::u16string text;
  };
  // Expected text is spelled in UTF-16 escapes: the bytes C3 A9 are U+00E9 in UTF-8, and FF and
  // FE, which can't occur in UTF-8, become one U+FFFD apiece. In the refused rows D6 D0 still
  // reads as U+4E2D, which shows that the put left code page 936 in force. Rows holding NUL bytes
  // pass an explicit length, because a string built from a bare literal would end at the first
  // NUL.
  const Case cases[] = {
      {"utf-8", "caf\xC3\xA9 \xE4\xB8\xAD", u"utf-8", true, u"caf\u00E9 \u4E2D"},
      {"utf-8 byte-order mark dropped", "\xEF\xBB\xBFok", u"UTF-8", true, u"ok"},
      {"only a leading mark is dropped", "a\xEF\xBB\xBF", u"utf-8", true, u"a\uFEFF"},
      {"invalid utf-8 substituted", "\xFF\xFEx", u"utf-8", true, u"\uFFFD\uFFFDx"},
      {"big5", "\xA4\xA4\xA4\xE5", u"big5", true, u"\u4E2D\u6587"},
      {"Big5 letter case ignored", "\xA4\xA4", u"BIG5", true, u"\u4E2D"},
      {"GBK in capitals", "\xD6\xD0\x80", u"GBK", true, u"\u4E2D\u20AC"},
      {"gb2312 read as the web reads it, GBK", "\x81\x40", u"gb2312", true, u"\u4E02"},
      {"iso-8859-1 alias latin1", "\xE9", u"latin1", true, u"\u00E9"},
      {"windows-1252", "\x80", u"windows-1252", true, u"\u20AC"},
      {"shift_jis", "\x93\xFA", u"Shift_JIS", true, u"\u65E5"},
      {"euc-kr", "\xC7\xD1", u"euc-kr", true, u"\uD55C"},
      {"utf-16le", std::string("a\0b\0", 4), u"UTF-16LE", true, u"ab"},
      {"a NUL byte is text like any other", std::string("a\0b", 3), u"utf-8", true,
       std::u16string(u"a\0b", 3)},
      {"unknown name refused, code page 936 stays", "\xD6\xD0", u"x-no-such-charset", false,
       u"\u4E2D"},
      {"empty name refused", "\xD6\xD0", u"", false, u"\u4E2D"},
      {"converter options refused", "\xD6\xD0", u"utf-8,version=1", false, u"\u4E2D"},
      {"non-ASCII name refused", "\xD6\xD0", u"utf\u00AD8", false, u"\u4E2D"},
      {"empty content", "", u"utf-8", true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string text;
    EXPECT_EQ(WriteThenRead(c.bytes, c.charset, text), c.accepted);
    EXPECT_EQ(text, c.text);
  }
}

// Checks the state after a refusal in two ways, through the property and through the decoding. The
// bytes C3 A9 are U+00E9 in UTF-8 but a single Chinese character in code page 936, so falling back
// to the starting charset would show in the text.
TEST_F(AdodbStreamTest, RefusedCharsetKeepsTheOneBefore) {
  std::u16string text;
  stream.PutProperty("Type", Variant::Number(1));
  stream.CallMethod("Open");
  stream.CallMethod("Write", {BytesVariant(Bytes("\xC3\xA9", 2))});
  stream.PutProperty("Position", Variant::Number(0));
  stream.PutProperty("Type", Variant::Number(2));
  EXPECT_TRUE(stream.PutProperty("Charset", Variant::String(u"utf-8")));
  EXPECT_FALSE(stream.PutProperty("Charset", Variant::String(u"nonsense")));
  EXPECT_EQ(stream.GetText("Charset"), "utf-8");
  EXPECT_EQ(*stream.CallMethod("ReadText").StringValue(), u"\u00E9");
}

// The content goes from "abcdef" to "abXYef": two bytes written at position 2 replace "cd" and
// leave the tail in place. The two refused puts must not move the position or cut the content, and
// reading from 1 then gives "bXYef". No charset is put, which does no harm because the bytes are
// ASCII.
TEST_F(AdodbStreamTest, ReadsFromThePositionAndWritesOverWhatIsThere) {
  stream.PutProperty("Type", Variant::Number(1));
  stream.CallMethod("Open");
  stream.CallMethod("Write", {BytesVariant(Bytes("abcdef", 6))});
  EXPECT_EQ(stream.GetNumber("Position"), 6);
  EXPECT_TRUE(stream.PutProperty("Position", Variant::Number(2)));
  stream.CallMethod("Write", {BytesVariant(Bytes("XY", 2))});
  EXPECT_FALSE(stream.PutProperty("Position", Variant::Number(7)));  // past the end
  EXPECT_FALSE(stream.PutProperty("Position", Variant::Number(-1)));
  EXPECT_TRUE(stream.PutProperty("Position", Variant::Number(1)));
  stream.PutProperty("Type", Variant::Number(2));
  EXPECT_EQ(*stream.CallMethod("ReadText").StringValue(), u"bXYef");
  // The read took the five bytes from 1 to the end, so the position is back at the size, 6.
  EXPECT_EQ(stream.GetNumber("Position"), 6);
  EXPECT_EQ(*stream.CallMethod("ReadText").StringValue(), u"");  // nothing after the end
}

// Read as Text, a stream's content is what its UTF-16 string gives as Text, whatever the charset
// and however long: pieces decoded at a time may end inside a character or a surrogate pair.
TEST_F(AdodbStreamTest, ReadTextAsTextIsItsStringAsText) {
  // Both branches add four bytes, so 5000 steps make 20,000 bytes, with a character outside the
  // BMP at every seventh step.
  std::string longUtf8;
  for (int i = 0; i < 5000; ++i) {
    longUtf8 += i % 7 == 0 ? "\xF0\x9F\x98\x80" : "a\xE4\xB8\xAD";  // U+1F600, a U+4E2D
  }
  std::string longUtf16;
  for (int i = 0; i < 9000; ++i) {
    // 3D D8 00 DE is the surrogate pair D83D DE00 in little-endian order, again U+1F600. The
    // explicit lengths keep the zero bytes in the strings.
    longUtf16 += i % 5 == 0 ? std::string("\x3D\xD8\x00\xDE", 4) : std::string("-\0", 2);
  }
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string charset;
  };
  // The rows carry no expected text, because the string that ReadText returns is the reference for
  // the text reading of the same bytes.
  const Case cases[] = {
      {"utf-8", "caf\xC3\xA9 \xE4\xB8\xAD \xE2\x82\xAC", u"utf-8"},
      {"utf-8 byte-order mark", "\xEF\xBB\xBFok", u"utf-8"},
      {"invalid utf-8", "\xFF\xFEx\xE4\xB8", u"utf-8"},
      {"a NUL ends the text", std::string("a\0b", 3), u"utf-8"},
      {"long utf-8 with pairs", longUtf8, u"utf-8"},
      {"long utf-16le with pairs", longUtf16, u"utf-16le"},
      {"lone surrogates", std::string("\x3D\xD8\x61\x00\x00\xDE", 6), u"utf-16le"},
      {"big5", "\xA4\xA4\xA4\xE5", u"big5"},
      {"latin1", "caf\xE9", u"latin1"},
      {"shift_jis", "\x93\xFA", u"shift_jis"},
      {"code page 936 as the stream starts", "\xD6\xD0\x80", u"no-such-charset"},
      {"empty", "", u"utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stream.PutProperty("Type", Variant::Number(1));
    stream.CallMethod("Open");
    stream.CallMethod("Write", {BytesVariant(Bytes(c.bytes.data(), c.bytes.size()))});
    stream.PutProperty("Position", Variant::Number(0));
    stream.PutProperty("Type", Variant::Number(2));
    stream.PutProperty("Charset", Variant::String(c.charset));
    const Variant string = stream.CallMethod("ReadText");
    // Stops here if there is no string, since the comparison below would then have no reference.
    ASSERT_NE(string.StringValue(), nullptr);
    // Position counts bytes, not characters: the first row has 8 characters but ends at 13, and a
    // dropped byte-order mark still counts, so "ok" ends at 5.
    EXPECT_EQ(stream.GetNumber("Position"), static_cast<double>(c.bytes.size()));
    // The first read ended at the last byte, so the second needs its own rewind; type and charset
    // are still set.
    stream.PutProperty("Position", Variant::Number(0));
    EXPECT_EQ(stream.CallText("ReadText"), string.ToText());
    // Text that ends at a NUL does not stop the reading there: "a\0b" gives "a", yet the position
    // moves on to 3.
    EXPECT_EQ(stream.GetNumber("Position"), static_cast<double>(c.bytes.size()));
    stream.CallMethod("Close");
  }
  stream.PutProperty("Type", Variant::Number(1));
  stream.CallMethod("Open");
  EXPECT_EQ(stream.CallText("ReadText"), Text());  // a byte stream gives no text
}

// The stream keeps the array that it was given, yet writing over it later changes only the
// stream.
TEST_F(AdodbStreamTest, WritingOverLeavesTheGivenArrayAsItWas) {
  const Variant given = BytesVariant(Bytes("abcdef", 6));
  stream.PutProperty("Type", Variant::Number(1));
  stream.CallMethod("Open");
  stream.CallMethod("Write", {given});
  // Three bytes at position 4 replace "ef" and add one more, so the write both overwrites and
  // grows the content, to 7 bytes.
  stream.PutProperty("Position", Variant::Number(4));
  stream.CallMethod("Write", {BytesVariant(Bytes("XYZ", 3))});
  // Fails if the second write changed the shared array in place instead of giving the stream its
  // own copy first.
  EXPECT_EQ(*given.SharedBytes(), Bytes("abcdef", 6));
  EXPECT_EQ(stream.GetNumber("Size"), 7);
  stream.PutProperty("Position", Variant::Number(0));
  stream.PutProperty("Type", Variant::Number(2));
  EXPECT_EQ(stream.CallText("ReadText"), Text("abcdXYZ"));
  stream.CallMethod("Close");
  stream.CallMethod("Open");
  // Close drops the content, so opening the same object again starts with no bytes.
  EXPECT_EQ(stream.GetNumber("Size"), 0);
}

TEST_F(AdodbStreamTest, RefusesCallsOutOfPlace) {
  const Variant bytes = BytesVariant(Bytes("ab", 2));
  struct Case {
    const char* name;
    bool ok;
  };
  stream.PutProperty("Type", Variant::Number(1));
  // The calls run while the array is being initialised, in the order written and so before Open
  // below. A true "ok" means that the stream accepted something it should refuse.
  const Case beforeOpen[] = {
      {"Write before Open", !stream.CallMethod("Write", {bytes}).IsEmpty()},
      {"ReadText before Open", stream.CallMethod("ReadText").StringValue() != nullptr},
      {"Position before Open", stream.PutProperty("Position", Variant::Number(0))},
      {"Type 3", stream.PutProperty("Type", Variant::Number(3))},
      {"Type as text", stream.PutProperty("Type", Variant::FromText("1"))},
  };
  for (const Case& c : beforeOpen) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.ok);
  }
  stream.CallMethod("Open");
  stream.PutProperty("Type", Variant::Number(2));
  stream.CallMethod("Write", {bytes});  // refused: a text stream takes no bytes
  // An unmoved position is the evidence that the refused Write stored nothing.
  EXPECT_EQ(stream.GetNumber("Position"), 0);
  stream.PutProperty("Type", Variant::Number(1));
  EXPECT_EQ(stream.CallMethod("ReadText").StringValue(), nullptr);  // a byte stream gives no text
  // Type is 1 again, so the refusal here is due to the argument: Write takes a byte array, not a
  // string.
  EXPECT_EQ(stream.CallMethod("Write", {Variant::FromText("ab")}).StringValue(), nullptr);
  EXPECT_EQ(stream.GetNumber("Position"), 0);
  stream.CallMethod("Close");
  EXPECT_EQ(stream.CallMethod("ReadText").StringValue(), nullptr);
}

}  // namespace
}  // namespace zandrel
