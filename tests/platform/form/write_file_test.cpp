// Writing a file: created or emptied, parts in order, empty parts skipped, failures as false.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"
#include "platform/form/write_file.h"
#include "tests/support/temp_folder.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// Writes files through WriteFileParts and WriteFile, then reads them back from disk to compare
// bytes. The fixture makes a temporary folder the current directory, which is what lets relative
// names be checked against full paths. Reading a file that cannot be opened gives an empty string
// here, so a test expecting no bytes has to check separately that the file exists.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes B(std::string_view s) {
  // The length comes from the view, so zero bytes inside it are kept.
  return Bytes(s.data(), s.size());
}

// Runs each case in a fresh temporary folder that is also the current directory.
class WriteFileTest : public ::testing::Test {
 protected:
  // folder_ is declared before previous_, so both are ready when the body switches directory, and
  // previous_ already holds the old one.
  WriteFileTest() : previous_(fs::current_path()) { fs::current_path(folder_.Path()); }
  // The body runs before folder_ is destroyed, so the process has left the temporary folder by
  // then.
  ~WriteFileTest() override { fs::current_path(previous_); }
  TempFolder folder_;
  fs::path previous_;
};

TEST_F(WriteFileTest, WritesThePartsInOrderIntoANewOrEmptiedFile) {
  struct Case {
    const char* name;
    std::string before;  // "" : no file there yet
    std::vector<Bytes> parts;
    std::string expected;
  };
  // The explicit length is needed because the literal starts with a zero byte; without it the
  // string would be empty.
  const std::string binary("\x00\xFF\x00\x80", 4);
  const Case cases[] = {
      {"one part, new file", "", {B("abc")}, "abc"},
      {"bytes kept as they are, zeros too", "", {B(binary)}, binary},
      {"parts one after another", "", {B("ab"), B("cd"), B("e")}, "abcde"},
      {"empty parts skipped", "", {Bytes(), B("x"), Bytes()}, "x"},
      {"every part empty: a 0-byte file", "", {Bytes(), Bytes()}, ""},
      {"no part: a 0-byte file", "", {}, ""},
      {"an existing longer file is emptied first", "0123456789", {B("ab")}, "ab"},
      {"an existing file emptied by an empty part", "0123456789", {Bytes()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder_ / "cover.jpg";
    // All cases share one path, so the previous case's file has to go. Removing a file that is not
    // there is no error.
    fs::remove(file);
    if (!c.before.empty()) {
      // The temporary stream is closed at the end of this statement, so its bytes are on disk
      // before the write under test starts.
      std::ofstream(file, std::ios::binary) << c.before;
    }
    std::vector<const Bytes*> parts;
    for (const Bytes& part : c.parts) {
      // These pointers refer into the case's own parts, which outlive the call.
      parts.push_back(&part);
    }
    EXPECT_TRUE(WriteFileParts(Text((folder_ / "cover.jpg").string()), parts));
    // Three cases expect no bytes, and without this check they would pass even if no file had been
    // made.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Contents(file), c.expected);
  }
}

TEST_F(WriteFileTest, NamesAreGbkAndRelativeToTheCurrentDirectory) {
  // The folder has to exist beforehand, since a write into a missing folder fails, as the next
  // test shows.
  fs::create_directory(folder_ / "covers");
  struct Case {
    const char* name;
    Text fileName;
    fs::path expectedPath;
  };
  const Case cases[] = {
      {"relative", Text("a200x200.jpg"), folder_ / "a200x200.jpg"},
      {"relative into a folder", Text("covers/b.jpg"), folder_ / "covers" / "b.jpg"},
      {"doubled separator reads as one", Text("covers//c.jpg"), folder_ / "covers" / "c.jpg"},
      {"Chinese name, UTF-8 on disk", Gbk("封面1024x1024.jpg"),
       folder_ / fs::path(u8"封面1024x1024.jpg")},
      {"absolute", Text((folder_ / "covers" / "d.jpg").string()), folder_ / "covers" / "d.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(WriteFile(c.fileName, B("data")));
    EXPECT_EQ(Contents(c.expectedPath), "data");
  }
}

TEST_F(WriteFileTest, GivesFalseWhenTheFileCannotBeCreatedOrWritten) {
  fs::create_directory(folder_ / "a folder");
  struct Case {
    const char* name;
    Text fileName;
  };
  // The last name is the Linux device that opens normally but refuses data for lack of space, so
  // the failure appears only on writing or flushing, not on opening.
  const Case cases[] = {
      {"empty name", Text()},
      {"missing folder", Text("missing/x.jpg")},
      {"a folder's name", Text("a folder")},
      {"a folder's name with a separator", Text("a folder/")},
      {"a write that fails", Text("/dev/full")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WriteFile(c.fileName, B("data")));
  }
  // Nothing was made on the way: no folder, no file.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.Path())) {
    ++entries;
  }
  // The one entry is the folder created at the start of this test.
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace zandrel
