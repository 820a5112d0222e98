/*
 * Tests the editor window against files in a scratch directory. Its save question is answered by a
 * ModalAnswerer that presses buttons by their captions, and each test fails at teardown if the
 * answerer met a box it could not answer as told.
 */
#include "app/textvw/editor_window.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "app/test_support/shell_test_support.h"
#include "testing/scratch_directory.h"

namespace kelm::textvw {
namespace {

class EditorWindowTest : public ::testing::Test {
protected:
    // The streamed first failure is evaluated only when the expectation fails, that is, when the
    // list is not empty.
    ~EditorWindowTest() override { EXPECT_TRUE(user_.failures.empty()) << user_.failures.front(); }

    // The text replaced as a user would: the document counts as changed.
    static void replaceText(EditorWindow& window, const QString& text)
    {
        window.editor().selectAll();
        window.editor().insertPlainText(text);
    }

    QString file(const char* name) const { return QString::fromStdString((scratch_.path() / name).string()); }

    testing::ScratchDirectory scratch_;
    testing::ModalAnswerer user_;
};

TEST_F(EditorWindowTest, OpensUtf8AndCp1251AndSavesUtf8)
{
    // Both files must read to the same text, and the saved bytes are UTF-8 whatever the source
    // encoding was.
    scratch_.writeFile("new.txt", "@015\nТекст\n");
    scratch_.writeFile("old.txt", "@015\n\xD2\xE5\xEA\xF1\xF2\n");  // "Текст" in cp1251
    for (const char* name : {"new.txt", "old.txt"}) {
        EditorWindow window(file(name));
        ASSERT_TRUE(window.load());
        EXPECT_EQ(window.editor().toPlainText(), QStringLiteral("@015\nТекст\n")) << name;
        EXPECT_FALSE(window.hasUnsavedChanges());
        window.editor().appendPlainText(QStringLiteral("Ещё строка"));
        EXPECT_TRUE(window.hasUnsavedChanges());
        ASSERT_TRUE(window.save());
        // appendPlainText adds a new paragraph after the empty last block left by the trailing
        // newline: "@015\nТекст\n" plus "Ещё строка" gives "@015\nТекст\n\nЕщё строка".
        EXPECT_EQ(scratch_.readFile(name), "@015\nТекст\n\nЕщё строка") << name;
    }
}

TEST_F(EditorWindowTest, AMissingFileStartsEmptyAndSavingCreatesIt)
{
    EditorWindow window(file("notes.tmp"));
    ASSERT_TRUE(window.load());
    EXPECT_TRUE(window.editor().toPlainText().isEmpty());
    // save writes whatever the flag says, so setPlainText is enough here.
    window.editor().setPlainText(QStringLiteral("заметка"));
    ASSERT_TRUE(window.save());
    EXPECT_EQ(scratch_.readFile("notes.tmp"), "заметка");
}

TEST_F(EditorWindowTest, ClosingWithUnsavedChangesAsks)
{
    scratch_.writeFile("p.tmp", "было");
    EditorWindow window(file("p.tmp"));
    ASSERT_TRUE(window.load());
    window.show();
    // close returns whether closeEvent accepted the event.
    EXPECT_TRUE(window.close());  // nothing changed: no question
    EXPECT_TRUE(user_.boxes.empty());

    window.show();
    replaceText(window, QStringLiteral("стало"));
    // The answer is queued before close, because the question box runs its own event loop inside
    // close.
    user_.answer("Отмена");
    // Cancel keeps the window open and leaves the file untouched.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(scratch_.readFile("p.tmp"), "было");
    ASSERT_EQ(user_.boxes.size(), 1u);
    EXPECT_EQ(user_.boxes[0].caption, "textvw");
    EXPECT_EQ(user_.boxes[0].text, "Сохранить изменения в файле p.tmp?");

    user_.answer("Не сохранять");
    // Discard accepts the close without writing, so the file still holds the old text.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(scratch_.readFile("p.tmp"), "было");

    window.show();
    replaceText(window, QStringLiteral("стало"));
    // Save writes the new text before the close is accepted.
    user_.answer("Сохранить");
    EXPECT_TRUE(window.close());
    EXPECT_EQ(scratch_.readFile("p.tmp"), "стало");
}

}  // namespace
}  // namespace kelm::textvw
