// Writing a file: created or replaced, parts in order, empty parts skipped, failures as false and
// harmless, names joined from a folder and a file that stays in it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"
#include "platform/form/write_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;
using test_support::FileSizeLimit;
using test_support::TempFolder;

// Writes files through WriteFile and WriteFileParts and judges the outcome from what is then on
// disk. The fixture makes a temporary folder the current directory, so relative names land in it;
// cases that compare a whole folder make a TempFolder of their own. The tests mostly run a table
// of cases under SCOPED_TRACE, reading one file back with Contents or listing a folder with
// Entries, so that leftovers show as well as wrong bytes. The current directory and the umask
// belong to the process, so a test that changes them puts them back.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, so a missing file and an empty one look
  // the same here.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passes the length along with the pointer, so a zero byte does not end the data.
Bytes B(std::string_view s) {
  return Bytes(s.data(), s.size());
}

// Runs each case in a fresh temporary folder that is also the current directory.
class WriteFileTest : public ::testing::Test {
 protected:
  // The old directory is remembered in the initializer list, before the body changes it.
  WriteFileTest() : previous_(fs::current_path()) { fs::current_path(folder_.Path()); }
  // The destructor's body runs before the members are destroyed, so the process has left the
  // temporary folder by the time folder_ goes.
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
  // The length 4 is needed: built from the literal alone, the string would stop at its first byte,
  // a zero, and be empty.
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
    // Each case starts without the file and makes it again from `before`, so no bytes of the
    // previous case remain.
    fs::remove(file);
    if (!c.before.empty()) {
      std::ofstream(file, std::ios::binary) << c.before;
    }
    // The parts are handed over as pointers into c.parts, which outlives the call.
    std::vector<const Bytes*> parts;
    for (const Bytes& part : c.parts) {
      parts.push_back(&part);
    }
    EXPECT_TRUE(WriteFileParts(Text((folder_ / "cover.jpg").string()), parts));
    // Contents gives "" for a missing file too, so the cases expecting a 0-byte file prove nothing
    // without this check.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Contents(file), c.expected);
  }
}

// Names go in as Text, while the result is looked for under a std::filesystem path. The Chinese
// case therefore passes only if the name is converted to UTF-8 on its way to the disk.
TEST_F(WriteFileTest, NamesAreGbkAndRelativeToTheCurrentDirectory) {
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
      {"Chinese name, UTF-8 on disk", TextFromUtf8("封面1024x1024.jpg"),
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
  // The one entry that may be in the temporary folder when the test ends.
  fs::create_directory(folder_ / "a folder");
  struct Case {
    const char* name;
    Text fileName;
  };
  const Case cases[] = {
      {"empty name", Text()},
      {"missing folder", Text("missing/x.jpg")},
      {"a folder's name", Text("a folder")},
      {"a folder's name with a separator", Text("a folder/")},
      {"a device, even one that takes writes", Text("/dev/full")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WriteFile(c.fileName, B("data")));
  }
  // Nothing was made on the way: no folder, no file.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // Counts what is left: "a folder" alone gives 1, and a half-made file from any of the failed
  // writes would make it 2.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.Path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// Every entry of `folder` by name, with what it is: a file's bytes, "<fifo>", "<folder>", or
// "-> " and a link's target.
std::map<std::string, std::string> Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Links are sorted out first because is_fifo and is_directory follow them: a link to a FIFO
    // would otherwise be listed as "<fifo>".
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_fifo()) {
      entries[name] = "<fifo>";
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      // A FIFO must not get here, since opening one for reading waits until a writer comes.
      entries[name] = Contents(entry.path());
    }
  }
  return entries;
}

using EntryMap = std::map<std::string, std::string>;

TEST_F(WriteFileTest, OnlyARegularFileOrNoneIsWrittenAndALinkIsFollowedToOne) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they fit a plain function pointer and get the folder as an
    // argument. A failed ASSERT_EQ inside one leaves that lambda, not the test.
    void (*make)(const fs::path& folder);  // what stands at "cover.jpg" before the write
    bool readFifo;                         // a reader holds the FIFO open meanwhile
    bool written;
    EntryMap after;
  };
  const Case cases[] = {
      {"a FIFO nobody reads: refused at once",
       [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "cover.jpg").c_str(), 0666), 0); },
       false,
       false,
       {{"cover.jpg", "<fifo>"}}},
      {"a FIFO being read: refused, nothing sent into it",
       [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "cover.jpg").c_str(), 0666), 0); },
       true,
       false,
       {{"cover.jpg", "<fifo>"}}},
      {"a link to a FIFO: refused",
       [](const fs::path& f) {
         ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0666), 0);
         // The target is relative, so it is resolved from the folder holding the link, and Entries
         // reads it back as "-> pipe".
         fs::create_symlink("pipe", f / "cover.jpg");
       },
       false,
       false,
       {{"cover.jpg", "-> pipe"}, {"pipe", "<fifo>"}}},
      {"a link to a regular file: the file replaced, the link kept",
       [](const fs::path& f) {
         fs::create_directory(f / "kept");
         std::ofstream(f / "kept" / "old.jpg") << "old bytes";
         fs::create_symlink("kept/old.jpg", f / "cover.jpg");
       },
       false,
       true,
       {{"cover.jpg", "-> kept/old.jpg"}, {"kept", "<folder>"}}},
      {"a link to nothing: the name becomes the file",
       [](const fs::path& f) { fs::create_symlink("nowhere.jpg", f / "cover.jpg"); },
       false,
       true,
       {{"cover.jpg", "data"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that `after` can name everything in it.
    TempFolder folder;
    c.make(folder.Path());
    // O_NONBLOCK lets the FIFO be opened for reading with no writer there. A blocking open would
    // never return, as the write comes later on this same thread.
    const int reader =
        c.readFifo ? ::open((folder / "cover.jpg").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    EXPECT_EQ(WriteFile(Text((folder / "cover.jpg").string()), B("data")), c.written);
    if (reader >= 0) {
      char byte;
      // With no writer and nothing sent, read gives 0; a result of 1 would mean that a byte had
      // gone into the FIFO.
      EXPECT_LE(::read(reader, &byte, 1), 0);
      ::close(reader);
    }
    EXPECT_EQ(Entries(folder.Path()), c.after);
    // Entries does not go down into folders, so the file behind the link is checked here: it holds
    // the new bytes and is alone in its folder.
    if (fs::exists(folder / "kept")) {
      EXPECT_EQ(Entries(folder / "kept"), (EntryMap{{"old.jpg", "data"}}));
    }
  }
}

TEST_F(WriteFileTest, AWriteThatFailsPartWayLeavesTheOldFileWholeAndNothingElse) {
  // 600 * 1024 is 614,400 bytes, well past the limit of 102,400 set below, so newBytes can never
  // be written whole.
  const std::string oldBytes(600 * 1024, 'o');
  const Bytes newBytes(std::string(600 * 1024, 'n').data(), 600 * 1024);
  const Bytes small = B("0123456789");
  struct Case {
    const char* name;
    const char* before;  // null: no file there yet
    std::vector<const Bytes*> parts;
  };
  const Case cases[] = {
      {"over a good file", oldBytes.c_str(), {&newBytes}},
      {"over a good file, the limit reached in a later part",
       oldBytes.c_str(),
       {&small, &newBytes}},
      {"no file yet", nullptr, {&newBytes}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.before != nullptr) {
      // The old file is written before the limit exists, as it would not fit under it either. It
      // can go out as a C string because it holds no zero byte.
      std::ofstream(folder / "cover.jpg", std::ios::binary) << c.before;
    }
    {
      // The inner block ends the limit's lifetime before the folder is examined. In the second
      // case the 10 bytes of `small` fit, so the failure comes after a part has already been
      // written.
      const FileSizeLimit disk(100 * 1024);
      EXPECT_FALSE(WriteFileParts(Text((folder / "cover.jpg").string()), c.parts));
    }
    // The whole folder is compared, so a temporary file left beside the old one fails the case as
    // much as damaged bytes do.
    const EntryMap expected = c.before != nullptr ? EntryMap{{"cover.jpg", oldBytes}} : EntryMap{};
    EXPECT_EQ(Entries(folder.Path()), expected);
  }
}

// Permission bits of `path`.
fs::perms Mode(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

TEST_F(WriteFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualOne) {
  // Fixes the mask so the result does not depend on how the tests were started: 0666 without the
  // bits of 027 is 0640, the mode expected of a new file.
  const mode_t previousMask = ::umask(027);
  const fs::path file = folder_ / "cover.jpg";
  EXPECT_TRUE(WriteFile(Text(file.string()), B("new")));
  EXPECT_EQ(Mode(file), static_cast<fs::perms>(0640));
  // A file newly created under the mask 027 has no bits for others, so finding 0604 after the next
  // write shows that the mode came from the old file.
  fs::permissions(file, static_cast<fs::perms>(0604));
  EXPECT_TRUE(WriteFile(Text(file.string()), B("again")));
  EXPECT_EQ(Mode(file), static_cast<fs::perms>(0604));
  EXPECT_EQ(Contents(file), "again");
  ::umask(previousMask);
  // Root may write a file whatever its mode, so the refusal can be seen only by another user.
  if (::geteuid() != 0) {
    // A file its owner may not write stays as it is, as when it was written in place.
    fs::permissions(file, static_cast<fs::perms>(0444));
    EXPECT_FALSE(WriteFile(Text(file.string()), B("refused")));
    EXPECT_EQ(Contents(file), "again");
  }
}

TEST_F(WriteFileTest, AJoinedNameWritesDirectlyIntoItsFolderOrNothing) {
  struct Case {
    const char* name;
    std::string folder;  // UTF-8, under the temporary folder
    Text file;           // GBK
    bool written;
    std::string where;  // UTF-8, relative to the temporary folder
  };
  // 0x5C alone is a backslash, but after 0x95 it is the second half of one GBK character and must
  // not split the name. A slash, 0x2F, is never a second byte in GBK, so it counts as a separator
  // even after 0x81, and the name is refused.
  const Case cases[] = {
      {"a plain name", "covers", Text("a.jpg"), true, "covers/a.jpg"},
      {"a folder ending in a separator", "covers/", Text("a.jpg"), true, "covers/a.jpg"},
      {"a folder holding separators and ending in a single byte above 0x7F", "covers/€",
       Text("a.jpg"), true, "covers/€/a.jpg"},
      {"a double-byte character whose second byte is 0x5C", "covers", Text("x\x95\x5Cy.jpg"), true,
       "covers/x" + Utf8FromText(Text("\x95\x5C")) + "y.jpg"},
      {"a slash after a byte above 0x7F", "covers", Text("\x80/a.jpg"), false, ""},
      {"a slash after a lead byte", "covers", Text("\x81/a.jpg"), false, ""},
      {"a plain slash", "covers", Text("covers/a.jpg"), false, ""},
      {"no file name", "covers", Text(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "covers");
    // covers/€ exists so that a name such as "\x80/a.jpg" would have a folder to land in; its
    // refusal must come from the slash, not from a missing folder.
    fs::create_directories(folder_ / fs::path(u8"covers/€") / "covers");
    const FileInFolder name{.folder = TextFromUtf8((folder_ / c.folder).string()), .file = c.file};
    EXPECT_EQ(WriteFile(name, B("data")), c.written);
    // Collects the regular files of the whole tree, so a file written to the wrong place fails the
    // case too.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
      if (entry.is_regular_file()) {
        files.push_back(fs::relative(entry.path(), folder_.Path()).string());
      }
    }
    EXPECT_EQ(files, c.written ? std::vector<std::string>{c.where} : std::vector<std::string>{});
    // Must find the file under the same joined name the write used: true after the 4 bytes went
    // in, false after a refusal.
    EXPECT_EQ(FileHoldsBytes(name), c.written);
  }
}

TEST_F(WriteFileTest, AJoinedNameHoldsBytesOnlyWhenARegularFileWithBytesIsThere) {
  const fs::path file = folder_ / "cover.jpg";
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    bool holds;
  };
  // The FIFO has no writer, so a check that opened it for reading and waited would hang here.
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, false},
      {"an empty file", [](const fs::path& f) { std::ofstream{f}; }, false},
      {"a file with one byte", [](const fs::path& f) { std::ofstream{f} << "x"; }, true},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0666), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears whatever the previous case left, be it file, folder or FIFO; mkfifo, for one, fails
    // on a name already taken.
    fs::remove_all(file);
    c.make(file);
    EXPECT_EQ(FileHoldsBytes({.folder = Text(folder_.Path().string()), .file = Text("cover.jpg")}),
              c.holds);
  }
}

}  // namespace
}  // namespace zandrel
