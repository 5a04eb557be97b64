// MultiByteToWideChar and WideCharToMultiByte for code page 936, and the boundary conversions.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zandrel {
namespace {

// Converts in two calls, as callers of this function do: a null buffer with capacity 0 asks for
// the size, then a buffer of just that size is filled. With length -1 the input is read up to its
// NUL, so `bytes` must then view a terminated string.
std::u16string Decode(std::string_view bytes, int length) {
  const int count = MultiByteToWideChar(kCodePage936, 0, bytes.data(), length, nullptr, 0);
  // The filler is a value that no expected text contains, so a unit counted but not written shows
  // up in the comparison.
  std::u16string wide(static_cast<std::size_t>(count), u'\xAAAA');
  const int written =
      MultiByteToWideChar(kCodePage936, 0, bytes.data(), length, wide.data(), count);
  EXPECT_EQ(written, count) << "the size query must give what the conversion writes";
  return wide;
}

struct Encoded {
  std::string bytes;
  bool usedDefault = false;
};

// Sizes and fills like `Decode`. The size query passes no place for the used-default flag, so
// `usedDefault` comes from the real conversion alone.
Encoded Encode(std::u16string_view wide, int length, std::uint32_t flags,
               const char* defaultChar = nullptr) {
  const int size = WideCharToMultiByte(kCodePage936, flags, wide.data(), length, nullptr, 0,
                                       defaultChar, nullptr);
  Encoded out;
  out.bytes.assign(static_cast<std::size_t>(size), '\xAA');
  const int written = WideCharToMultiByte(kCodePage936, flags, wide.data(), length,
                                          out.bytes.data(), size, defaultChar, &out.usedDefault);
  EXPECT_EQ(written, size) << "the size query must give what the conversion writes";
  return out;
}

TEST(MultiByteToWideChar, DecodesCodePage936) {
  struct Case {
    const char* name;
    std::string bytes;
    int length;  // -1: up to and including the NUL
    std::u16string expected;
  };
  // A lead byte without a valid trail byte gives U+FFFD and takes nothing with it; the next byte
  // is decoded afresh. So 0xA1 0xFF becomes U+FFFD and then U+F8F5, and a NUL after a lead byte
  // still ends the text. Where the length is -1 the expected string counts its NUL: "abc" gives 4
  // units.
  const Case cases[] = {
      {"ascii with its NUL", "abc", -1, std::u16string(u"abc", 4)},
      {"ascii counted", "abc", 3, u"abc"},
      {"one Chinese character", "\xD6\xD0", -1, std::u16string(u"\u4E2D", 2)},
      {"full-width space", "\xA1\xA1", 2, u"\u3000"},
      {"euro at 0x80", "\x80", 1, u"\u20AC"},
      {"0xFF is private use", "\xFF", 1, u"\uF8F5"},
      {"user-defined area is private use", "\xAA\xA1", 2, u"\uE000"},
      {"trail byte below 0x80", "\x81\x40", 2, u"\u4E02"},
      {"embedded NUL with a length", std::string("a\0b", 3), 3, std::u16string(u"a\0b", 3)},
      {"lead byte cut off at the end", "a\x81", 2, u"a\uFFFD"},
      {"lead byte before the NUL", "\xD6", -1, std::u16string(u"\uFFFD\0", 2)},
      {"lead byte before a space", "\x81 ", 2, u"\uFFFD "},
      {"lead byte before 0x7F", "\x81\x7F", 2, u"\uFFFD\x7F"},
      {"lead byte before 0xFF", "\xA1\xFF", 2, u"\uFFFD\uF8F5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes, c.length), c.expected);
  }
}

TEST(WideCharToMultiByte, EncodesCodePage936) {
  struct Case {
    const char* name;
    std::u16string wide;
    int length;
    std::uint32_t flags;
    std::string expected;
    bool usedDefault;
  };
  // With WC_COMPOSITECHECK a base and its mark are joined before encoding: u, U+0308 and U+0300
  // become one character, 0xA8 0xB8. A mark that can't join is encoded by itself and gives '?'.
  // U+F92C must keep its own code under the flag, which full normalization would lose by turning
  // it into U+90CE. A best-fit replacement doesn't count as using the default character.
  // Surrogates give one '?' per code unit, paired or not.
  const Case cases[] = {
      {"NUL counted only when read", u"abc", -1, 0, std::string("abc", 4), false},
      {"no NUL in the count", u"abc", 3, 0, "abc", false},
      {"Chinese", u"\u4E2D\u6587", 2, 0, "\xD6\xD0\xCE\xC4", false},
      {"euro", u"\u20AC", 1, 0, "\x80", false},
      {"private use back to 0xFF", u"\uF8F5", 1, 0, "\xFF", false},
      {"private use back to the user-defined area", u"\uE000", 1, 0, "\xAA\xA1", false},
      {"best fit", u"\u00C0", 1, 0, "\xA8\xA4", false},
      {"no best fit", u"a\u0E01b", 3, 0, "a?b", true},
      {"a lone surrogate",
       u"\xD800"
       u"a",
       2, 0, "?a", true},
      {"a lone trail surrogate at the end", u"a\xDC00", 2, 0, "a?", true},
      {"beyond the BMP, one per code unit", u"\U0001F600", 2, 0, "??", true},
      {"compatibility ideograph", u"\uF92C", 1, WC_COMPOSITECHECK, "\xFD\x9C", false},
      {"mark without the flag", u"e\u0301", 2, 0, "e?", true},
      {"composed", u"e\u0301", 2, WC_COMPOSITECHECK, "\xA8\xA6", false},
      {"composed mid-text", u"caf\u0065\u0301!", 6, WC_COMPOSITECHECK, "caf\xA8\xA6!", false},
      {"kana and voicing mark", u"\u304B\u3099", 2, WC_COMPOSITECHECK, "\xA4\xAC", false},
      {"mark after an ideograph", u"\u4E2D\u0301", 2, WC_COMPOSITECHECK, "\xD6\xD0?", true},
      {"two marks in turn", u"u\u0308\u0300", 3, WC_COMPOSITECHECK, "\xA8\xB8", false},
      {"no precomposed character", u"x\u0301", 2, WC_COMPOSITECHECK, "x?", true},
      {"precomposed but not in the code page", u"\u00EA\u0301", 2, WC_COMPOSITECHECK, "\xA8\xBA?",
       true},
      {"second mark does not compose", u"e\u0301\u0301", 3, WC_COMPOSITECHECK, "\xA8\xA6?", true},
      {"mark with nothing before it", u"\u0301e", 2, WC_COMPOSITECHECK, "?e", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded out = Encode(c.wide, c.length, c.flags);
    EXPECT_EQ(out.bytes, c.expected);
    EXPECT_EQ(out.usedDefault, c.usedDefault);
  }
}

TEST(WideCharToMultiByte, GivenDefaultCharacter) {
  struct Case {
    const char* name;
    const char* defaultChar;
    std::string expected;
  };
  // The default character is copied as given, one byte or two, and isn't checked for being
  // complete: a lead byte alone adds just that byte. The output size depends on it, 2 or 3 bytes
  // here.
  const Case cases[] = {
      {"one byte", "*", "a*"},
      {"double-byte character", "\xA1\xF9", "a\xA1\xF9"},
      {"lead byte alone", "\xA1", "a\xA1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(u"a\u0E01", 2, 0, c.defaultChar).bytes, c.expected);
  }
}

TEST(CodePageConversions, TooSmallBufferFailsWithZero) {
  char16_t wide[8] = {};
  // The NUL is counted with length -1, so the result is 4 units: U+4E2D, a, b and NUL. Capacity 3
  // gives 0, not the part that fits, although the array itself has room for 8. The literal is
  // split because "ab" would otherwise be read as more digits of the hex escape.
  EXPECT_EQ(MultiByteToWideChar(kCodePage936, 0,
                                "\xD6\xD0"
                                "ab",
                                -1, wide, 3),
            0);
  EXPECT_EQ(MultiByteToWideChar(kCodePage936, 0,
                                "\xD6\xD0"
                                "ab",
                                -1, wide, 4),
            4);
  char bytes[8] = {};
  const std::u16string text = u"\u4E2Dab";
  // Capacity counts bytes, not characters: three code units need 2 + 1 + 1 = 4 bytes, so 3 is too
  // small.
  EXPECT_EQ(WideCharToMultiByte(kCodePage936, 0, text.data(), 3, bytes, 3, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(kCodePage936, 0, text.data(), 3, bytes, 4, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(bytes, 4),
            "\xD6\xD0"
            "ab");
}

TEST(CodePageConversions, RefusedCalls) {
  char16_t wide[4] = {};
  char bytes[4] = {};
  const char16_t* text = u"ab";
  struct Case {
    const char* name;
    int decoded;
    int encoded;
  };
  // The calls run while this table is built, and the loop below only compares their results. Each
  // row differs from a valid call in one argument, so the 0 can be put down to that argument. A
  // null buffer is a size query only with capacity 0; with capacity 4 it is refused.
  const Case cases[] = {
      {"other code page", MultiByteToWideChar(65001, 0, "ab", 2, wide, 4),
       WideCharToMultiByte(65001, 0, text, 2, bytes, 4, nullptr, nullptr)},
      {"unknown flag", MultiByteToWideChar(kCodePage936, 0x8, "ab", 2, wide, 4),
       WideCharToMultiByte(kCodePage936, 0x400, text, 2, bytes, 4, nullptr, nullptr)},
      {"no input", MultiByteToWideChar(kCodePage936, 0, nullptr, 2, wide, 4),
       WideCharToMultiByte(kCodePage936, 0, nullptr, 2, bytes, 4, nullptr, nullptr)},
      {"empty input", MultiByteToWideChar(kCodePage936, 0, "ab", 0, wide, 4),
       WideCharToMultiByte(kCodePage936, 0, text, 0, bytes, 4, nullptr, nullptr)},
      {"length below -1", MultiByteToWideChar(kCodePage936, 0, "ab", -2, wide, 4),
       WideCharToMultiByte(kCodePage936, 0, text, -2, bytes, 4, nullptr, nullptr)},
      {"negative capacity", MultiByteToWideChar(kCodePage936, 0, "ab", 2, wide, -1),
       WideCharToMultiByte(kCodePage936, 0, text, 2, bytes, -1, nullptr, nullptr)},
      {"capacity without buffer", MultiByteToWideChar(kCodePage936, 0, "ab", 2, nullptr, 4),
       WideCharToMultiByte(kCodePage936, 0, text, 2, nullptr, 4, nullptr, nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.decoded, 0);
    EXPECT_EQ(c.encoded, 0);
  }
}

// Long ASCII runs take a shorter way than the rest; what stands next to them must not change.
TEST(CodePageConversions, AsciiRunsNextToDoubleBytes) {
  const std::string run(40, 'a');
  const std::u16string wideRun(40, u'a');
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string wide;
  };
  // 0x81 followed by 'a' is one character, U+4E64, so the run loses its first letter and 41 bytes
  // give 40 units. A space can't be a trail byte, so there the lead byte gives U+FFFD and the 40
  // spaces stay.
  const Case cases[] = {
      {"lead byte takes the run's first byte", "\x81" + run, u"\u4E64" + wideRun.substr(1)},
      {"invalid lead before a run of spaces", "\x81" + std::string(40, ' '),
       u"\uFFFD" + std::u16string(40, u' ')},
      {"runs around a character", run + "\xD6\xD0" + run, wideRun + u"\u4E2D" + wideRun},
      {"lead byte cut off after a run", run + "\xD6", wideRun + u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes, static_cast<int>(c.bytes.size())), c.wide);
  }
  // Runs stand before, between and after characters of two bytes, of no GBK form and of two code
  // units. The 124 units give 125 bytes: only U+4E2D takes more bytes than units.
  const std::u16string mixed = wideRun + u"\u4E2D\u0E01" + wideRun + u"\U0001F600" + wideRun;
  EXPECT_EQ(Encode(mixed, static_cast<int>(mixed.size()), 0).bytes,
            run + "\xD6\xD0?" + run + "??" + run);
  char16_t wide[50] = {};
  // The capacity ends inside a plain ASCII run: 80 letters don't fit in 50 units, so the shorter
  // way must fail with 0 as well, not stop at 50.
  EXPECT_EQ(MultiByteToWideChar(kCodePage936, 0, (run + run).c_str(), 80, wide, 50), 0);
}

TEST(CodePageConversions, CountsLongInputsInRounds) {
  // Past the converter's internal scratch size, so counting takes several rounds.
  std::string bytes;
  // One- and two-byte characters are mixed in a pattern of five bytes, so a round may end inside a
  // character. 6667 single and 13333 double ones make 33333 bytes.
  for (int i = 0; i < 20000; ++i) {
    bytes += i % 3 == 0 ? "x" : "\xD6\xD0";
  }
  const std::u16string wide = Decode(bytes, static_cast<int>(bytes.size()));
  // `Decode` only shows that query and conversion agree. The fixed number also catches both being
  // wrong in the same way.
  EXPECT_EQ(wide.size(), 20000u);
  EXPECT_EQ(Encode(wide, static_cast<int>(wide.size()), WC_COMPOSITECHECK).bytes, bytes);
}

TEST(BoundaryConversions, BetweenGbkUtf16AndUtf8) {
  // These are GBK bytes, with 0x80 for the euro sign; the literals below are UTF-8 or UTF-16 of
  // the same text.
  const Text gbk("\xD6\xD0\xCE\xC4\x80 ok");
  EXPECT_EQ(TextFromUtf8("中文€ ok"), gbk);
  EXPECT_EQ(Utf8FromText(gbk), "中文€ ok");
  EXPECT_EQ(U16StringFromText(gbk), u"中文€ ok");
  EXPECT_EQ(TextFromU16String(u"中文€ ok"), gbk);
  // The length is passed so that the NUL really reaches the function. Text ends at the first NUL,
  // so the 'b' after it is dropped.
  EXPECT_EQ(TextFromU16String(std::u16string(u"a\0b", 3)), Text("a"));
  EXPECT_EQ(TextFromUtf8(std::string_view("a\0b", 3)), Text("a"));
  EXPECT_EQ(TextFromUtf8("a\xFF"
                         "b"),
            Text("a?b"));
  // The two directions mark bad input differently: a cut-off GBK character becomes U+FFFD, while a
  // bad UTF-8 byte above ended as '?', since GBK has no U+FFFD.
  EXPECT_EQ(Utf8FromText(Text("a\x81")), "a\uFFFD");
  EXPECT_EQ(TextFromUtf8(""), Text());
  EXPECT_EQ(U16StringFromText(Text()), u"");
}

// Pieces give what the whole text gives, however it is cut: through a surrogate pair, next to a
// lone surrogate, past the size encoded at a time, before and after a NUL.
TEST(BoundaryConversions, PiecesGiveWhatTheWholeTextGives) {
  const std::u16string smile = u"\U0001F600";  // no GBK form: one '?' per code unit
  std::u16string longText;
  for (int i = 0; i < 5000; ++i) {
    longText += u"ab\u4E2D";
  }
  // The pair takes positions 8191 and 8192, so its halves lie on either side of 8192. This
  // insertion must come first: made after the next one, it would push that pair two places on,
  // away from the cut at 10000.
  longText.insert(8191, smile);  // a pair across the size encoded at a time
  longText.insert(9999, smile);  // and one across the two pieces below
  struct Case {
    const char* name;
    std::vector<std::u16string> pieces;
  };
  const Case cases[] = {
      {"one piece", {u"\u4E2D\u6587 ok\u20AC"}},
      {"cut anywhere", {u"\u4E2D", u"\u6587 o", u"k", u"", u"\u20AC"}},
      {"pair cut between pieces", {u"a" + smile.substr(0, 1), smile.substr(1) + u"b"}},
      {"lone lead at the end", {u"a", u"\xD83D"}},
      {"lone lead before a lead and its trail",
       {u"\xD83D", std::u16string(1, u'\xD83D'), smile.substr(1)}},
      {"lone trail first", {u"\xDE00", u"a"}},
      {"lone lead before a NUL", {std::u16string(u"a\xD83D\0b", 4), u"c"}},
      {"NUL ends the text", {u"ab", std::u16string(u"c\0d", 3), u"ef"}},
      {"long text", {longText.substr(0, 10000), longText.substr(10000)}},
      {"long text in one", {longText}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string whole;
    for (const std::u16string& piece : c.pieces) {
      whole += piece;
    }
    // `find` gives npos when there is no NUL, and `substr` then keeps the whole text.
    whole = whole.substr(0, whole.find(u'\0'));
    // The expected bytes come from the plain conversion, which refuses length 0 with the same 0 as
    // a failure, so the empty text is answered here.
    const std::string expected =
        whole.empty() ? "" : Encode(whole, static_cast<int>(whole.size()), 0).bytes;
    TextFromU16Pieces pieces(4);
    bool ended = false;
    for (const std::u16string& piece : c.pieces) {
      // `Add` tells whether more text is wanted: false for the piece that holds the NUL and for
      // those after it. For "ab", "c\0d", "ef" that is true, false, false. `ended` is updated
      // after the check because the piece's own NUL is tested beside it.
      EXPECT_EQ(pieces.Add(piece), !ended && piece.find(u'\0') == std::u16string::npos);
      ended = ended || piece.find(u'\0') != std::u16string::npos;
    }
    // `Finish` is called on an rvalue, so `pieces` must not be used again in this round.
    EXPECT_EQ(std::move(pieces).Finish(), Text(expected));
    EXPECT_EQ(TextFromU16String(whole), Text(expected));
  }
}

TEST(BoundaryConversions, EachThreadHasItsOwnConverter) {
  const Text gbk = TextFromUtf8("请输入链接 abc");
  std::vector<std::thread> threads;
  // The vector has its full size before a thread starts, so the references handed out stay valid,
  // and each thread counts in an element of its own without a lock.
  std::vector<int> mismatches(4, 0);
  for (int& mismatch : mismatches) {
    threads.emplace_back([&gbk, &mismatch] {
      for (int i = 0; i < 2000; ++i) {
        if (TextFromU16String(U16StringFromText(gbk)) != gbk) {
          ++mismatch;
        }
      }
    });
  }
  // Joining comes before the counts are read, which makes the reading free of races. A thread
  // destroyed unjoined would also end the program.
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace zandrel
