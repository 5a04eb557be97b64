// The desktop folder as the user's XDG settings name it, in GBK.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"
#include "platform/form/desktop_folder.h"
#include "tests/platform/form/test_window.h"
#include "tests/support/temp_folder.h"

namespace zandrel::test_support {
namespace {

using DesktopFolderTest = FormTest;

TEST_F(DesktopFolderTest, FollowsTheUsersDesktopSettingAsGbk) {
  TempFolder home;
  // Both variables point into the temporary folder, so the settings of whoever runs the test
  // cannot decide the result. The final 1 makes setenv replace a value that is already set.
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  std::filesystem::create_directories(home / ".config");
  struct Case {
    const char* name;
    const char* userDirs;  // nullptr: no settings file
    Text expected;
  };
  const Text base(home.Path().string());
  const Case cases[] = {
      {"no setting: Desktop in the home folder", nullptr, base + Text("/Desktop")},
      {"a Chinese desktop folder", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n",
       base + TextFromUtf8("/桌面")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a settings file, so none sees what an earlier one wrote. Where
    // there is no file, remove just returns false.
    std::filesystem::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs != nullptr) {
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before DesktopFolder reads it.
      std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
    }
    EXPECT_EQ(DesktopFolder(), c.expected);
  }
}

}  // namespace
}  // namespace zandrel::test_support
