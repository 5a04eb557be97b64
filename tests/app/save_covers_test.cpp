// "保存200x200", "保存1024x1024" and "另存为" from the window against the test site: the bytes
// downloaded again, the file name from the address's stem, the folder rule, one file per click,
// and a cover saved before kept when the download gives nothing or the write fails.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>

#include "app/globals.h"
#include "platform/codepage/codepage.h"
#include "tests/app/app_window.h"
#include "tests/app/cover_site.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/refusing_port.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

namespace fs = std::filesystem;

// Every regular file under `folder`, by its path relative to it, with its bytes.
std::vector<std::pair<std::string, std::string>> FilesUnder(const fs::path& folder) {
  // Paths are kept relative to `folder` and bytes whole, so one comparison with an expected list
  // covers names, contents and files that should not be there. Empty folders do not show up. The
  // folder must exist, since the iterator throws when it can't open it.
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.emplace_back(fs::relative(entry.path(), folder).string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  // A directory is walked in no promised order. Sorting makes the result comparable, so expected
  // lists must be sorted too: "abc1024x1024.jpg" stands before "abc200x200.jpg" because '1' is
  // less than '2'.
  std::sort(files.begin(), files.end());
  return files;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture for each test, so files and request counts don't carry over. A
// test fills the folder box, sets the address through a load or by writing `srcUrl` itself, and
// clicks; the checks then look at the folder, the globals and the site's request list.
class SaveCoversTest : public AppWindowTest {
 protected:
  // The tests check results right after this returns, so they depend on the button's handler
  // running to its end inside `click()`.
  void Click(const char* button) { static_cast<QAbstractButton&>(Unit(button)).click(); }
  void SetFolderBox(const std::string& utf8) {
    static_cast<QLineEdit&>(Unit("编辑框2")).setText(QString::fromStdString(utf8));
  }
  QString FolderBox() { return static_cast<QLineEdit&>(Unit("编辑框2")).text(); }
  // A load that finds these two addresses.
  void LoadAddresses(const std::string& src, const std::string& dataSrc) {
    site_.Serve(CoverSite::PageTarget("5"), CoverPage({{src, dataSrc}}));
    static_cast<QLineEdit&>(Unit("编辑框1")).setText(QString::fromStdString(CoverSite::Link("5")));
    Click("按钮1");
    // ASSERT returns from this helper only. A test that calls it goes on after a failed load.
    ASSERT_EQ(srcUrl, Text(src));
  }

  CoverSite site_;
  TempFolder folder_;
};

// Bytes an image file may hold, none of them a picture the box would care about.
const std::string kSmallBytes("\xFF\xD8\xFF\xE0\0\x10small\r\n\x80", 14);
// The length is given because the bytes hold a NUL: without it the string would end after the
// first four bytes. 6 header bytes, 11 of text, the NUL and 0xFF make 19.
const std::string kLargeBytes("\xFF\xD8\xFF\xE0\0\x10large-cover\0\xFF", 19);

TEST_F(SaveCoversTest, EachSaveDownloadsAgainAndWritesOneFileNamedFromTheStem) {
  site_.Serve("/p2/Xy==/abc.jpg?param=200y200", kSmallBytes);
  site_.Serve("/p2/Xy==/abc.jpg", kLargeBytes);
  LoadAddresses(site_.ImageUrl("/p2/Xy==/abc.jpg?param=200y200"),
                site_.ImageUrl("/p2/Xy==/abc.jpg"));
  SetFolderBox(folder_.Path().string());
  struct Case {
    const char* button;
    const char* target;
    const char* newlyServed;  // null: what the target served before
    Files files;
  };
  // The rows build on one another, as the folder isn't emptied between them: the third expects the
  // large file that the second wrote. They can't be reordered or run alone.
  const Case cases[] = {
      {"按钮2", "/p2/Xy==/abc.jpg?param=200y200", nullptr, {{"abc200x200.jpg", kSmallBytes}}},
      {"按钮3",
       "/p2/Xy==/abc.jpg",
       nullptr,
       {{"abc1024x1024.jpg", kLargeBytes}, {"abc200x200.jpg", kSmallBytes}}},
      // Again: downloaded afresh, the file rewritten with what the server now sends.
      {"按钮2",
       "/p2/Xy==/abc.jpg?param=200y200",
       "now",
       {{"abc1024x1024.jpg", kLargeBytes}, {"abc200x200.jpg", "now"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (c.newlyServed != nullptr) {
      site_.Serve(c.target, c.newlyServed);
    }
    // The load has already made requests of its own, so the click is measured by the difference.
    // Exactly one more means that the save fetched the image again and fetched nothing else.
    const std::size_t before = site_.Server().RequestCount();
    Click(c.button);
    EXPECT_EQ(site_.Server().RequestCount(), before + 1);
    EXPECT_EQ(site_.Targets().back(), c.target);
    EXPECT_EQ(FilesUnder(folder_.Path()), c.files);
  }
  EXPECT_EQ(stem200, Text("abc"));
  EXPECT_EQ(stem1024, Text("abc"));
  // The third click replaced the small image's bytes with "now", while the large image's bytes are
  // still those of the second click.
  EXPECT_EQ(bytes200, Bytes("now", 3));
  EXPECT_EQ(bytes1024, Bytes(kLargeBytes.data(), kLargeBytes.size()));
}

TEST_F(SaveCoversTest, StemsAreCutByTheirMarkersAndNameNoOtherFolder) {
  struct Case {
    const char* name;
    std::string src;  // the displayed image's address, as a load leaves it
    std::string file;
  };
  // In code page 936 the second byte of a character may be 0x5C, the value of a backslash, so
  // separators have to be replaced character by character: 0x95 0x5C stays whole, but in 0x80 0x5C
  // the first byte is a character by itself and the backslash becomes an underscore. Expected
  // names pass through `Utf8FromText` because the names on disk are UTF-8.
  const Case cases[] = {
      {"slash, backslash and colon become underscores",
       site_.ImageUrl("/p==/a/b\\c:d.jpg?param=200y200"), "a_b_c_d200x200.jpg"},
      {"a double-byte character whose second byte is 0x5C stays",
       site_.ImageUrl("/p==/x") + "\x95\x5C" + "y.jpg?param=200y200",
       "x" + Utf8FromText(Text("\x95\x5C")) + "y200x200.jpg"},
      {"no size parameter after the extension: no stem", site_.ImageUrl("/p==/abc.jpg"),
       "200x200.jpg"},
      {"the markers' letter case counts", site_.ImageUrl("/p==/abc.JPG?param=200y200"),
       "200x200.jpg"},
      {"a stem of \"..\" names no folder above", site_.ImageUrl("/p==/...jpg?param=200y200"),
       "..200x200.jpg"},
      // "/" and ":" never belong to a double-byte character, whatever byte stands before them.
      {"a slash after a single byte above 0x7F", site_.ImageUrl("/p==/\x80/euro.jpg?param=200y200"),
       Utf8FromText(Text("\x80_euro")) + "200x200.jpg"},
      {"a slash and a colon after lead bytes",
       site_.ImageUrl("/p==/\x81/bad\xFE:x.jpg?param=200y200"),
       Utf8FromText(Text("\x81_bad\xFE_x")) + "200x200.jpg"},
      {"a backslash after a byte that begins no double-byte character",
       site_.ImageUrl("/p==/\x80\\a\x81\x7F\\b.jpg?param=200y200"),
       Utf8FromText(Text("\x80_a\x81\x7F_b")) + "200x200.jpg"},
  };
  SetFolderBox(folder_.Path().string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows expect the same "200x200.jpg", so a file left from one row could hide that the
    // next wrote nothing.
    fs::remove_all(folder_.Path());
    fs::create_directory(folder_.Path());
    // The address is set directly, without a load. Nothing is served for it here, so the name is
    // checked and the contents are not.
    srcUrl = Text(c.src);
    Click("按钮2");
    const Files files = FilesUnder(folder_.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, c.file);
  }
}

TEST_F(SaveCoversTest, TheFolderBoxDecidesWhereTheFileGoes) {
  TempFolder home;
  // The desktop is looked up through the environment. Both variables point into the temporary
  // home, as a user-dirs.dirs file in the real configuration folder could name another desktop.
  // `home` is declared first and so outlives them.
  ScopedEnvironment homeVariable("HOME", home.Path().string());
  ScopedEnvironment configVariable("XDG_CONFIG_HOME", (home / ".config").string());
  fs::create_directories(folder_ / "covers");
  site_.Serve("/q==/abc.jpg?param=200y200", kSmallBytes);
  struct Case {
    const char* name;
    std::string folderBox;
    bool desktopExists;
    Files inTempFolder;
    Files inHome;
  };
  const std::string base = folder_.Path().string();
  const Case cases[] = {
      {"a folder", base + "/covers", false, {{"covers/abc200x200.jpg", kSmallBytes}}, {}},
      {"a trailing separator still gets one more",
       base + "/covers/",
       false,
       {{"covers/abc200x200.jpg", kSmallBytes}},
       {}},
      {"a missing folder: nothing written, nothing created", base + "/missing", false, {}, {}},
      {"empty: the user's desktop", "", true, {}, {{"Desktop/abc200x200.jpg", kSmallBytes}}},
      {"empty, and no desktop folder: nothing written", "", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two rows expect the same file, so "covers" is made anew for each row. `remove_all`
    // accepts a path that doesn't exist, which "Desktop" may not.
    fs::remove_all(folder_ / "covers");
    fs::create_directory(folder_ / "covers");
    fs::remove_all(home / "Desktop");
    if (c.desktopExists) {
      fs::create_directory(home / "Desktop");
    }
    srcUrl = Text(site_.ImageUrl("/q==/abc.jpg?param=200y200"));
    SetFolderBox(c.folderBox);
    Click("按钮2");
    EXPECT_EQ(FilesUnder(folder_.Path()), c.inTempFolder);
    EXPECT_EQ(FilesUnder(home.Path()), c.inHome);
    // `FilesUnder` lists files only and would not show an empty "missing" folder, so its absence
    // is checked separately.
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
  }
}

TEST_F(SaveCoversTest, ADownloadThatGaveNothingNeverReplacesACoverSavedBefore) {
  const RefusingPort refusing;
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/r==/abc.jpg?param=200y200";
  // For `before`, null and "" are different starts: no file at all, and a file of zero bytes. Both
  // end as an empty file when the download is empty; only a file with content is kept.
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
    std::string address;
    const char* served;  // null: nothing served
    std::string after;
  };
  const Case cases[] = {
      {"an empty body over a cover", "good", site_.ImageUrl("/r==/abc.jpg?param=200y200"), "",
       "good"},
      {"a refused connection over a cover", "good", refused, nullptr, "good"},
      {"an empty body and no file yet: the empty file", nullptr,
       site_.ImageUrl("/r==/abc.jpg?param=200y200"), "", ""},
      {"an empty body over an empty file", "", site_.ImageUrl("/r==/abc.jpg?param=200y200"), "",
       ""},
      {"bytes over a cover replace it", "good", site_.ImageUrl("/r==/abc.jpg?param=200y200"), "new",
       "new"},
  };
  SetFolderBox(folder_.Path().string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_.Path());
    fs::create_directory(folder_.Path());
    if (c.before != nullptr) {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the click touches the file.
      std::ofstream(folder_ / "abc200x200.jpg", std::ios::binary) << c.before;
    }
    if (c.served != nullptr) {
      site_.Serve("/r==/abc.jpg?param=200y200", c.served);
    }
    srcUrl = Text(c.address);
    Click("按钮2");
    EXPECT_EQ(FilesUnder(folder_.Path()), (Files{{"abc200x200.jpg", c.after}}));
  }
}

TEST_F(SaveCoversTest, ASaveCutShortByAFullDiskLeavesTheCoverSavedBefore) {
  // Old and new cover have the same size and differ only in their letter, so the final comparison
  // tells them apart by content.
  const std::string good(600 * 1024, 'g');
  site_.Serve("/f==/abc.jpg?param=200y200", std::string(600 * 1024, 'n'));
  std::ofstream(folder_ / "abc200x200.jpg", std::ios::binary) << good;
  SetFolderBox(folder_.Path().string());
  srcUrl = Text(site_.ImageUrl("/f==/abc.jpg?param=200y200"));
  {
    // The limit lies between nothing and the whole cover: 102400 of 614400 bytes fit, so the write
    // fails partway. The old cover has to be written before this line, and the block ends the
    // limit after the click.
    const FileSizeLimit disk(100 * 1024);
    Click("按钮2");
  }
  // The download was complete, so the failure lies in the write alone.
  EXPECT_EQ(bytes200.size(), 600u * 1024);
  EXPECT_EQ(FilesUnder(folder_.Path()), (Files{{"abc200x200.jpg", good}}));
}

TEST_F(SaveCoversTest, ASaveBeforeAnyLoadWritesAnEmptyFileNamedBySuffixAlone) {
  SetFolderBox(folder_.Path().string());
  Click("按钮2");
  Click("按钮3");
  // With no address there is no request and no stem, and since no file was there before, the empty
  // result is written.
  EXPECT_EQ(FilesUnder(folder_.Path()), (Files{{"1024x1024.jpg", ""}, {"200x200.jpg", ""}}));
  EXPECT_EQ(site_.Server().RequestCount(), 0u);
}

// Accepts the folder dialog with `path` typed into its field, or cancels it when `path` is null.
void AnswerFolderDialog(const QString* path, bool* seen) {
  // This has to be called before the click that opens the dialog, because the click doesn't return
  // until the dialog is closed. `path` and `seen` are kept as pointers and must live until then.
  AnswerNextModal([path, seen](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    *seen = true;
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("另存为"));
    if (path == nullptr) {
      dialog->reject();
      return;
    }
    // The name belongs to a child of Qt's own dialog widget. A native dialog has no such child,
    // and the assertion below then stops the answer.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setText(*path);
    QTest::keyClick(field, Qt::Key_Return);
  });
}

TEST_F(SaveCoversTest, TheFolderDialogsAnswerReplacesTheFolderBoxEmptyIncluded) {
  fs::create_directory(folder_ / "封面");
  const QString chosen = QString::fromStdString((folder_ / "封面").string());
  struct Case {
    const char* name;
    const QString* typed;
    QString before;
    QString after;
  };
  // In both rows the box starts with something other than what it should end with, so a dialog
  // whose answer is ignored fails either way.
  const Case cases[] = {
      {"a chosen folder", &chosen, QString(), chosen},
      {"cancelled: the box is emptied", nullptr, chosen, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static_cast<QLineEdit&>(Unit("编辑框2")).setText(c.before);
    bool seen = false;
    AnswerFolderDialog(c.typed, &seen);
    Click("按钮4");
    EXPECT_TRUE(seen);
    EXPECT_EQ(FolderBox(), c.after);
  }
}

}  // namespace
}  // namespace zandrel::test_support
