// The message box and the browse-for-folder dialog, answered by a timer as a user would.
#include <filesystem>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>

#include "platform/form/folder_dialog.h"
#include "platform/form/message_box.h"
#include "tests/platform/form/test_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {
namespace {

using DialogsTest = FormTest;

TEST_F(DialogsTest, MessageBoxShowsTextAndCaptionWithOneOkButtonAndNoIcon) {
  OpenTestWindow();
  bool seen = false;
  // The answer is set up before the box opens, because ShowMessageBox comes back only once the box
  // has been dismissed.
  AnswerNextModal([&seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A failed ASSERT leaves only the lambda, not the test. As `seen` is set after it, a modal of
    // another type also fails the check at the end.
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->text(), QString::fromUtf8("请输入链接"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("提示："));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->parentWidget(), nullptr);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    box->buttons().front()->click();
  });
  ShowMessageBox(TextFromUtf8("请输入链接"), TextFromUtf8("提示："));
  // Without this check the test would pass with none of the expectations above evaluated if no box
  // ever appeared.
  EXPECT_TRUE(seen);
}

// Types `path` into the dialog's name field and accepts, or cancels when `path` is null.
void AnswerFolderDialog(const QString* path, bool* windowsWereDisabled) {
  // Both pointers are captured as they are, so what they point to must live until the dialog has
  // closed. Callers keep it in locals that outlast their BrowseForFolder call.
  AnswerNextModal([path, windowsWereDisabled](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("另存为"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    *windowsWereDisabled = true;
    // The flag starts true and one visible window that is still enabled turns it false for good.
    // The dialog itself is left out, since it has to stay usable. With no other window visible the
    // flag would stay true and prove nothing, which is why the callers open the test window first.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != dialog && window->isVisible()) {
        *windowsWereDisabled &= !window->isEnabled();
      }
    }
    if (path == nullptr) {
      dialog->reject();
      return;
    }
    // The field is found by the object name it has inside Qt's own dialog widget; a native dialog
    // would have no such child.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());  // no folder preselected
    field->setText(*path);
    // Return in the name field accepts the dialog, as it would for a user who typed the path.
    QTest::keyClick(field, Qt::Key_Return);
  });
}

TEST_F(DialogsTest, FolderDialogGivesTheTypedFolderWithoutTrailingSeparator) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "封面");
  const QString base = QString::fromStdString(folder.Path().string());
  struct Case {
    const char* name;
    QString typed;
    Text expected;
  };
  // With a base of /tmp/x, typing /tmp/x/ gives /tmp/x. The root is the exception: dropping its
  // only separator would leave the empty text that stands for a cancelled dialog.
  const Case cases[] = {
      {"a folder", base, Text(folder.Path().string())},
      {"a trailing separator dropped", base + "/", Text(folder.Path().string())},
      {"a Chinese folder name, as GBK", base + QString::fromUtf8("/封面"),
       Text(folder.Path().string()) + TextFromUtf8("/封面")},
      {"the root keeps its separator", QStringLiteral("/"), Text("/")},
  };
  OpenTestWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts false, so a dialog that never appeared fails the check below instead of passing it.
    bool disabled = false;
    AnswerFolderDialog(&c.typed, &disabled);
    EXPECT_EQ(BrowseForFolder(TextFromUtf8("另存为")), c.expected);
    EXPECT_TRUE(disabled);
  }
}

TEST_F(DialogsTest, FolderDialogCancelledGivesEmptyText) {
  OpenTestWindow();
  bool disabled = false;
  AnswerFolderDialog(nullptr, &disabled);
  // Empty text is how the caller learns of a cancel; no separate result tells it.
  EXPECT_EQ(BrowseForFolder(TextFromUtf8("另存为")), Text());
  EXPECT_TRUE(disabled);
}

TEST_F(DialogsTest, FolderDialogGivesEveryWindowItsEnabledStateBack) {
  FormWindow& window = OpenTestWindow();
  // This window was disabled before the dialog opened and must still be so afterwards. Simply
  // enabling every window on return would pass for the test window but fail here.
  QWidget alreadyDisabled;
  alreadyDisabled.setEnabled(false);
  // Shown because the answering code looks at visible windows only.
  alreadyDisabled.show();
  bool disabled = false;
  AnswerFolderDialog(nullptr, &disabled);
  BrowseForFolder(TextFromUtf8("另存为"));
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(alreadyDisabled.isEnabled());
}

// What the two dialogs show of Qt's own texts: the message box's button, then the folder dialog's.
QStringList DialogButtonTexts() {
  QStringList texts;
  // Each answer serves one dialog, so a second one is set up after the first dialog has closed.
  // Both write to `texts` by reference, which holds because both dialogs end before this function
  // returns.
  AnswerNextModal([&texts](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      texts << button->text();
    }
    box->buttons().front()->click();
  });
  ShowMessageBox(TextFromUtf8("请输入链接"), TextFromUtf8("提示："));
  AnswerNextModal([&texts](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* button : buttons->buttons()) {
      texts << button->text();
    }
    dialog->reject();
  });
  BrowseForFolder(TextFromUtf8("另存为"));
  return texts;
}

// Chinese for a Chinese user, as the window is; English, as before, under any other locale, also
// where Qt has a translation of its own (German).
TEST(DialogLanguageTest, QtsOwnTextsAreChineseUnderAChineseLocaleOnly) {
  struct Case {
    const char* locale;
    QStringList texts;
  };
  const Case cases[] = {
      {"zh_CN",
       {QString::fromUtf8("确定"), QString::fromUtf8("选择(&C)"), QString::fromUtf8("取消")}},
      {"C", {"OK", "&Choose", "Cancel"}},
      {"en_US", {"OK", "&Choose", "Cancel"}},
      {"de_DE", {"OK", "&Choose", "Cancel"}},
  };
  // A default-constructed QLocale copies the current default, which is put back after the loop for
  // whatever runs later in this process.
  const QLocale before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // The locale is set before the runtime starts, so that start-up already sees it. The runtime
    // ends with each round, and the next case gets a fresh one under its own locale.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    char programPath[] = "zandrel_tests_platform_form";
    FormRuntime runtime(programPath);
    FormWindow::Create(TestDescription())->ShowCentred();
    EXPECT_EQ(DialogButtonTexts(), c.texts);
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace zandrel::test_support
