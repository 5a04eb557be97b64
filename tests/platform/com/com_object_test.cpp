// ComObject's late-bound calls and Variant's values and readings.
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"
#include "platform/com/com_thread.h"
#include "tests/platform/com/bytes_variant.h"

namespace zandrel {
namespace {

// The tests here check how a late-bound object holder and the variant values passed through it
// behave when things go right and when a name, class or kind doesn't fit. Failure shows as an
// empty value, an empty holder or false, never as an exception to catch. The holder tests use
// "VBScript.RegExp" as a handy real class and need the fixture's COM initialisation, while the
// variant tests create no object and do without it.
class ComObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

// The holder is filled first, so the test also shows that a failed CreateObject drops the object
// held before instead of keeping it.
TEST_F(ComObjectTest, UnknownClassLeavesTheHolderEmpty) {
  ComObject object;
  ASSERT_TRUE(object.CreateObject("VBScript.RegExp"));
  EXPECT_FALSE(object.CreateObject("No.Such.Class"));
  EXPECT_TRUE(object.IsEmpty());
  EXPECT_FALSE(object.CreateObject(""));
}

TEST_F(ComObjectTest, EveryCallOnAnEmptyHolderOrUnknownNameGivesTheEmptyValue) {
  ComObject created;
  ASSERT_TRUE(created.CreateObject("VBScript.RegExp"));
  // The same checks run on a holder without an object and on one whose object lacks the name, so
  // callers need not tell the two apart. The list holds a copy of "created", which refers to the
  // same object.
  for (const ComObject& object : {ComObject(), created}) {
    SCOPED_TRACE(object.IsEmpty() ? "empty holder" : "unknown name");
    EXPECT_TRUE(object.GetProperty("NoSuchName").IsEmpty());
    EXPECT_FALSE(object.PutProperty("NoSuchName", Variant::Boolean(true)));
    EXPECT_TRUE(object.CallMethod("NoSuchName", {Variant::Number(1)}).IsEmpty());
    EXPECT_EQ(object.GetText("NoSuchName"), "");
    EXPECT_EQ(object.GetNumber("NoSuchName"), 0);
    EXPECT_TRUE(object.GetObject("NoSuchName").IsEmpty());
    EXPECT_EQ(object.CallText("NoSuchName"), "");
    EXPECT_TRUE(object.CallObject("NoSuchName").IsEmpty());
  }
  // A refused call left the object as it was.
  EXPECT_EQ(created.GetText("Global"), "0");
}

TEST_F(ComObjectTest, CopyIsOneMoreReferenceAndReleaseDropsOnlyOne) {
  ComObject first;
  ASSERT_TRUE(first.CreateObject("VBScript.RegExp"));
  ComObject second = first;
  EXPECT_EQ(second, first);
  // Put through one holder and read through the other, which proves that the copy shares the
  // object and does not clone it.
  ASSERT_TRUE(second.PutProperty("Pattern", Variant::FromText("a+")));
  EXPECT_EQ(first.GetText("Pattern"), "a+");  // member names ignore letter case too:
  EXPECT_EQ(first.GetText("pattern"), "a+");
  first.Release();
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ(second.GetText("Pattern"), "a+");

  Variant matches = second.CallMethod("Execute", {Variant::FromText("aa")});
  EXPECT_EQ(matches.kind(), Variant::Kind::kObject);
  // Global is false on a new object, but "a+" takes both letters of "aa" at once, so the count
  // would be 1 either way.
  EXPECT_EQ(ComObject::FromVariant(matches).GetNumber("Count"), 1);
  EXPECT_TRUE(ComObject::FromVariant(Variant::Number(1)).IsEmpty());
}

// True reads as "-1" because that is the value of a COM VARIANT_TRUE. The NUL row gives its
// length, 5, so that "cd" really is in the string and the reading is what stops after "ab".
TEST(VariantTest, ReadsAsText) {
  const struct {
    const char* name;
    Variant value;
    Text text;
  } cases[] = {
      {"empty", Variant(), ""},
      {"true", Variant::Boolean(true), "-1"},
      {"false", Variant::Boolean(false), "0"},
      {"whole number", Variant::Number(42), "42"},
      {"negative fraction", Variant::Number(-2.5), "-2.5"},
      {"string", Variant::String(u"\u4E2D\u6587x"), TextFromUtf8("中文x")},
      {"string up to its first NUL", Variant::String(std::u16string(u"ab\0cd", 5)), "ab"},
      {"bytes", BytesVariant(Bytes("ab", 2)), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.ToText(), c.text);
  }
}

TEST(VariantTest, SetClearAndCopy) {
  Variant v = Variant::Number(3);
  v.SetText(TextFromUtf8("中文"));
  EXPECT_EQ(v.kind(), Variant::Kind::kString);
  ASSERT_NE(v.StringValue(), nullptr);
  EXPECT_EQ(*v.StringValue(), u"\u4E2D\u6587");
  // Text that isn't a number gives no value, which a caller can tell from a real 0.
  EXPECT_FALSE(v.ToNumber().has_value());

  v.SetText("");
  EXPECT_EQ(v.kind(), Variant::Kind::kString);  // an empty string, not an empty value

  // The length is needed because the first byte is a NUL.
  const Bytes bytes("\0\xFF\x01", 3);
  v.SetBytes(bytes);
  EXPECT_EQ(v.kind(), Variant::Kind::kBytes);
  ASSERT_NE(v.SharedBytes(), nullptr);
  EXPECT_EQ(*v.SharedBytes(), bytes);
  EXPECT_EQ(v.StringValue(), nullptr);

  // Clearing the source must leave the copy's bytes readable, so the copy may not depend on the
  // life of "v".
  Variant copy = v;
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
  ASSERT_NE(copy.SharedBytes(), nullptr);
  EXPECT_EQ(*copy.SharedBytes(), bytes);

  EXPECT_EQ(Variant::Boolean(true).ToNumber(), -1);
  EXPECT_EQ(Variant::Number(2).ToBoolean(), true);
  EXPECT_EQ(Variant::Number(0).ToBoolean(), false);
  // A string is not converted, even "1": the result is no value, not false.
  EXPECT_FALSE(Variant::String(u"1").ToBoolean().has_value());
}

}  // namespace
}  // namespace zandrel
