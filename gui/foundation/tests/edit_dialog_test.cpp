/*
 * Tests VxEditDialog, a rule-file text editor with a filename line and Load, Save and Save As
 * buttons. The fixture sets up VxBasePaths over a temporary folder, and file() turns a name in
 * that folder into an absolute QString. File dialogs and pop-ups are scripted through
 * vx_gui_test::dialogs(): answer() queues the reply to the next dialog, press() the button for the
 * next pop-up, and requests() records every dialog asked for. The tests check a byte-for-byte
 * round trip of Latin-1 text, creating a missing file on save, failed loads, and a failed Save As.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/foundation/rules/vx_edit_dialog.h"
#include "gui/foundation/vx_base_paths.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/vx_test.h"

using vx_gui_test::dialogs;

namespace {

// Tabs, a no-break space and accented letters: Latin-1 bytes as they stand.
const std::string latin1_rule = "DECLS:\n\tgrau := 1;\t{gr\xfcn\xa0und caf\xe9}\n#DECLS\n";

class EditDialogTest : public ::testing::Test {
protected:
    vx_test::TempDir dir;
    VxBasePaths paths{"/app",
                      "/app/Attributes.rule",
                      "",
                      dir.path().c_str(),
                      dir.path().c_str(),
                      nullptr,
                      "Paths",
                      0};

    QString file(const char* name) const { return QString::fromStdString(dir.file(name)); }
    static QLineEdit* nameLine(VxEditDialog& e)
    {
        // The widgets are found by object name exactly as written, so these lookups fail if the
        // dialog's object names change.
        return e.findChild<QLineEdit*>("VxEditdialog Filename Editor");
    }
    static QPlainTextEdit* text(VxEditDialog& e)
    {
        return e.findChild<QPlainTextEdit*>("VxEditdialog Texteditor");
    }
};

}  // namespace

TEST_F(EditDialogTest, SaveAndSaveAsWriteTheFileByteForByte)
{
    vx_test::write_file(dir.file("a.rule"), latin1_rule);
    VxEditDialog editor(&paths, file("a.rule"), nullptr, "Editor", 0);
    for (const char* name : {"VxEditdialog Load", "VxEditdialog Save", "VxEditdialog Save As"})
        EXPECT_NE(editor.findChild<QPushButton*>(name), nullptr) << name;
    // The Latin-1 bytes of the file come in as the matching Unicode letters.
    EXPECT_TRUE(text(editor)->toPlainText().contains(QString::fromUtf8("gr\u00fcn und caf\u00e9")));

    testing::internal::CaptureStdout();
    // saveFile writes to the current name, prints "Saving " and the path, and the file afterwards
    // holds exactly the bytes read in.
    editor.saveFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saving " + dir.file("a.rule") + "\n");
    EXPECT_EQ(vx_test::read_file(dir.file("a.rule")), latin1_rule);

    QSignalSpy changed(&editor, &VxEditDialog::changedFile);
    dialogs().answer(file("b.rule"));
    // With b.rule queued as the answer, Save As writes there, makes it the current file, puts it
    // in the name line and emits changedFile once with the new name.
    editor.saveFileDialog();
    EXPECT_EQ(vx_test::read_file(dir.file("b.rule")), latin1_rule);
    EXPECT_EQ(editor.File(), file("b.rule"));
    EXPECT_EQ(nameLine(editor)->text(), file("b.rule"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), file("b.rule"));

    // The first recorded request is the save dialog opened by saveFileDialog.
    const VxDialogRequest& request = dialogs().requests().at(0);
    EXPECT_EQ(request.objectName, "Save Rules Dir Dialog");
    EXPECT_EQ(request.caption, "Save rule file");
    EXPECT_EQ(request.filter, "(*.rule)");
    EXPECT_EQ(request.startPath, file("a.rule").replace("/a.rule", "//a.rule"));
}

TEST_F(EditDialogTest, AMissingFileGivesAnEmptyEditorThatSaveCreates)
{
    // A file that does not exist loads as empty text, and the name line still shows its name.
    VxEditDialog editor(&paths, file("new.rule"), nullptr, "Editor", 0);
    EXPECT_EQ(text(editor)->toPlainText(), "");
    EXPECT_EQ(nameLine(editor)->text(), file("new.rule"));
    testing::internal::CaptureStdout();
    editor.saveFile();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(file("new.rule")));
}

TEST_F(EditDialogTest, AFailedLoadKeepsTheTextAndPutsTheNameBack)
{
    vx_test::write_file(dir.file("a.rule"), "RULES:\n#RULES\n");
    vx_test::write_file(dir.file("b.rule"), "DECLS:\n#DECLS\n");
    VxEditDialog editor(&paths, file("a.rule"), nullptr, "Editor", 0);
    QSignalSpy changed(&editor, &VxEditDialog::changedFile);

    nameLine(editor)->setText(file("mistyped.rule"));
    // Return in the name line loads the typed name; for a missing file the editor keeps its text,
    // puts the last good name back, and emits no changedFile.
    QTest::keyClick(nameLine(editor), Qt::Key_Return);
    EXPECT_EQ(nameLine(editor)->text(), file("a.rule"));
    EXPECT_EQ(text(editor)->toPlainText(), "RULES:\n#RULES\n");
    EXPECT_EQ(changed.count(), 0);

    // The two answers are consumed in order: the empty one acts as Cancel and leaves a.rule
    // current, and the second loads b.rule.
    dialogs().answer(QString());
    dialogs().answer(file("b.rule"));
    editor.loadFileDialog();
    EXPECT_EQ(editor.File(), file("a.rule"));
    editor.loadFileDialog();
    EXPECT_EQ(editor.File(), file("b.rule"));
    EXPECT_EQ(text(editor)->toPlainText(), "DECLS:\n#DECLS\n");
    // Only the load that succeeded emitted changedFile.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(dialogs().requests().at(0).objectName, "Open Rule Dir Dialog");
    EXPECT_EQ(dialogs().requests().at(0).caption, "Load rule file");
}

TEST_F(EditDialogTest, SaveAsIntoAMissingFolderReportsAndKeepsNameAndFile)
{
    vx_test::write_file(dir.file("a.rule"), latin1_rule);
    VxEditDialog editor(&paths, file("a.rule"), nullptr, "Editor", 0);
    text(editor)->setPlainText("changed");
    QSignalSpy changed(&editor, &VxEditDialog::changedFile);

    // The save dialog answers with a path in a folder that does not exist, and the error pop-up
    // that follows is acknowledged.
    dialogs().answer(file("missing/a.rule"));
    dialogs().press("Acknowlege");
    editor.saveFileDialog();
    // After the failed write the current file, the signal count and a.rule's bytes are all
    // unchanged, although the editor text had been edited.
    EXPECT_EQ(editor.File(), file("a.rule"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(vx_test::read_file(dir.file("a.rule")), latin1_rule);
    // Two requests: the save dialog, then the executed error pop-up with the path after its
    // message.
    ASSERT_EQ(dialogs().requests().size(), 2u);
    const VxDialogRequest& popUp = dialogs().requests().at(1);
    EXPECT_EQ(popUp.kind, VxDialogRequest::Exec);
    EXPECT_EQ(popUp.title, "!!File Save Error!!");
    EXPECT_EQ(popUp.labels.value(1), "Unable to open file for write\n" + file("missing/a.rule"));
}
